/*
 * Builds one virtual filesystem from the configured list of game data sources. Entries are handled
 * in order: a directory becomes one host device, while an archive becomes its index followed by a
 * host device on the folder that holds the index. An archive that fails to load ends the whole
 * build with an error, whereas a missing directory only logs a warning. Keys are looked up per
 * archive kind, so they matter only when an entry of a keyed kind is configured.
 */
#include "src/startup/data_sources.hpp"

#include <string>
#include <system_error>
#include <vector>

#include "vosk-core/src/log.hpp"
#include "vosk-file-readers/src/brask_vfs_index.hpp"
#include "vosk-file-readers/src/host_filesystem_device.hpp"
#include "vosk-file-readers/src/keld_vfs_index.hpp"
#include "vosk-file-readers/src/masked_index.hpp"
#include "vosk-file-readers/src/vfs_index.hpp"

namespace vosk_client {

namespace {

namespace fs = std::filesystem;
using vosk_file_readers::VirtualFilesystemDevice;
using Devices = std::vector<std::unique_ptr<VirtualFilesystemDevice>>;

// What differs between archive kinds outside their loaders: log texts, where the data file lies
// and how a bare index name is treated.
struct ArchiveKind {
    const char* label;        // "Vfs", "KeldVfs", …
    const char* failure_name; // the name in the failure message
    const char* data_file;    // fixed data-file name, or null when the index names its data files
    bool dot_for_bare_name;   // a bare file name's root is "." instead of the empty path
};

ArchiveKind archive_kind(FilesystemDeviceKind kind) {
    switch (kind) {
    case FilesystemDeviceKind::KeldVfs:
        return {"KeldVfs", "KeldVfs", "data.vosk", true};
    case FilesystemDeviceKind::BraskVfs:
        return {"BraskVfs", "BraskVfs", "data.vqz", false};
    case FilesystemDeviceKind::Ombrix:
        return {"Ombrix", "Ombrix VFS", nullptr, false};
    // `Directory` is handled before this function is called; it is listed only to complete the
    // switch and would get the plain `Vfs` row.
    case FilesystemDeviceKind::Vfs:
    case FilesystemDeviceKind::Directory:
        break;
    }
    return {"Vfs", "Vfs", nullptr, false};
}

// Moves a loaded index to the heap behind the common device interface, so that loaders with
// different result types can share one return type. An error passes through unchanged.
template <class Index>
vosk_core::Result<std::unique_ptr<VirtualFilesystemDevice>> boxed(vosk_core::Result<Index> index) {
    if (!index) {
        return std::unexpected(std::move(index).error());
    }
    return std::make_unique<Index>(std::move(*index));
}

// Picks the loader for an archive kind. `data_path` is used by the Keld and Brask kinds only, and
// the plain `Vfs` kind needs no keys.
vosk_core::Result<std::unique_ptr<VirtualFilesystemDevice>>
load_index(FilesystemDeviceKind kind, const fs::path& index_path, const fs::path& data_path, const KeysFile* keys) {
    // Null keys behave like an empty keys file: a keyed kind then fails with the error naming its
    // missing table, before its index is loaded. The object is static so that `given` can refer to
    // it without building one per call.
    static const KeysFile no_keys;
    const KeysFile& given = keys != nullptr ? *keys : no_keys;
    switch (kind) {
    case FilesystemDeviceKind::KeldVfs: {
        VOSK_TRY(const auto keld, keld_keys(given));
        return boxed(vosk_file_readers::KeldVfsIndex::load(index_path, data_path, keld));
    }
    case FilesystemDeviceKind::BraskVfs: {
        VOSK_TRY(const auto brask, brask_keys(given));
        return boxed(vosk_file_readers::BraskVfsIndex::load(index_path, data_path, brask));
    }
    case FilesystemDeviceKind::Ombrix: {
        VOSK_TRY(const auto ombrix, ombrix_keys(given));
        return boxed(vosk_file_readers::OmbrixVfsIndex::load(index_path, ombrix));
    }
    case FilesystemDeviceKind::Vfs:
    case FilesystemDeviceKind::Directory:
        break;
    }
    return boxed(vosk_file_readers::VfsIndex::load(index_path));
}

} // namespace

// Has three outcomes: an error when an archive fails, `nullopt` when no devices are configured,
// and otherwise the shared filesystem. Callers have to tell the empty case from a failure.
vosk_core::Result<std::optional<std::shared_ptr<const vosk_file_readers::VirtualFilesystem>>>
create_virtual_filesystem(const FilesystemConfig& config, const KeysFile* keys) {
    auto& log = vosk_core::logger("vosk_offline_client");
    Devices devices;
    for (const FilesystemDeviceConfig& entry : config.devices) {
        if (entry.kind == FilesystemDeviceKind::Directory) {
            log.info("Loading game data from host directory {}", entry.path);
            // Accepted all the same (its files are then absent), but a mistyped folder would
            // otherwise show only as the first data file that is missing.
            std::error_code ec;
            // The overload with `ec` does not throw; a path that cannot be examined counts as not
            // being a directory and gets the same warning.
            if (!fs::is_directory(fs::path(entry.path), ec)) {
                log.warn("Game data folder {} does not exist", entry.path);
            }
            devices.push_back(std::make_unique<vosk_file_readers::HostFilesystemDevice>(fs::path(entry.path)));
            continue;
        }
        const ArchiveKind kind = archive_kind(entry.kind);
        const fs::path index_path(entry.path);
        fs::path root = index_path.parent_path();
        if (root.empty() && kind.dot_for_bare_name) {
            root = ".";
        }
        log.info("Loading game data from {} {}", kind.label, entry.path);
        // For a bare "index.idx" the parent path is empty: the Keld kind turns it into "." and
        // looks for "./data.vosk", while the Brask kind keeps it empty and looks for "data.vqz".
        // Kinds without a fixed data file pass an empty path.
        const fs::path data_path = kind.data_file != nullptr ? root / kind.data_file : fs::path();
        auto index = load_index(entry.kind, index_path, data_path, keys);
        if (!index) {
            return std::unexpected(std::move(index).error().context(
                fmt::format("Failed to load {} at {}", kind.failure_name, entry.path)));
        }
        // The index goes in ahead of its folder, and `devices` keeps that order: one directory
        // entry followed by one archive entry gives three devices.
        devices.push_back(std::move(*index));
        log.info("Loading game data from {} root path {}", kind.label, root.string());
        devices.push_back(std::make_unique<vosk_file_readers::HostFilesystemDevice>(root));
    }
    if (devices.empty()) {
        return std::nullopt;
    }
    return std::make_shared<const vosk_file_readers::VirtualFilesystem>(std::move(devices));
}

} // namespace vosk_client
