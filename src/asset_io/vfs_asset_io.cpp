/*
 * Answers the asset server from the virtual filesystem. Reads and file probes first strip the
 * pseudo-extensions; what remains is either a zone request, settled from the number in the path
 * without touching a device, or a data file looked up in the filesystem. Metadata, directory and
 * watch calls give fixed answers that do not depend on the path's existence.
 */
#include "src/asset_io/vfs_asset_io.hpp"

#include "src/zone_loader/zone_request.hpp"

namespace vosk_client {

namespace vfs_asset_io {

namespace {

std::string_view strip_all(std::string_view text, std::string_view suffix) noexcept {
    // Loops so that a repeated suffix goes completely. The suffix must not be empty, because every
    // text ends with an empty one and the loop would not end.
    while (text.ends_with(suffix)) {
        text.remove_suffix(suffix.size());
    }
    return text;
}

} // namespace

std::string_view strip_pseudo_extensions(std::string_view path) noexcept {
    // The order matters: "a.zmo_texture.no_skin" becomes "a", but "a.no_skin.zmo_texture" only
    // loses its last part and stays "a.no_skin".
    return strip_all(strip_all(path, ".no_skin"), ".zmo_texture");
}

} // namespace vfs_asset_io

namespace {

// A data file by its path less pseudo-extensions; a device that fails to read it counts as missing.
std::expected<vosk_file_readers::VfsFile, engine::NotFound>
open_data_file(const vosk_file_readers::VirtualFilesystem& vfs, std::string_view stripped) {
    auto file = vfs.open_file(vosk_file_readers::VfsPath(stripped));
    if (!file) {
        return std::unexpected(engine::NotFound{std::string(stripped)});
    }
    return std::move(*file);
}

} // namespace

std::expected<engine::Bytes, engine::NotFound> VfsAssetIo::read(std::string_view path) const {
    const std::string_view stripped = vfs_asset_io::strip_pseudo_extensions(path);
    if (stripped.ends_with(zone_request_suffix)) {
        // A number beyond 16 bits cannot name a zone: not found.
        if (const auto zone = zone_request_number(stripped)) {
            return zone_request_bytes(*zone);
        }
        return std::unexpected(engine::NotFound{std::string(stripped)});
    }
    auto file = open_data_file(*vfs_, stripped);
    if (!file) {
        return std::unexpected(std::move(file).error());
    }
    return std::move(*file).into_owned();
}

std::expected<void, engine::NotFound> VfsAssetIo::read_into(std::string_view path, engine::Bytes& buffer) const {
    const std::string_view stripped = vfs_asset_io::strip_pseudo_extensions(path);
    if (stripped.ends_with(zone_request_suffix)) {
        return AssetReader::read_into(path, buffer);
    }
    auto file = open_data_file(*vfs_, stripped);
    if (!file) {
        return std::unexpected(std::move(file).error());
    }
    if (file->is_view()) {
        const vosk_file_readers::ByteView view = file->bytes();
        buffer.assign(view.begin(), view.end());
    } else {
        buffer = std::move(*file).into_owned();
    }
    return {};
}

std::expected<engine::AssetMetadata, engine::NotFound> VfsAssetIo::metadata(std::string_view path) const {
    // Fails even for a path that `read` can serve, and the error names the path as given,
    // pseudo-extensions included.
    return std::unexpected(engine::NotFound{std::string(path)});
}

bool VfsAssetIo::is_dir(std::string_view) const {
    return false;
}

bool VfsAssetIo::is_file(std::string_view path) const {
    const std::string_view stripped = vfs_asset_io::strip_pseudo_extensions(path);
    if (stripped.ends_with(zone_request_suffix)) {
        // Keeps the probe in step with `read`: a request whose number does not parse is not a
        // file.
        return zone_request_number(stripped).has_value();
    }
    const vosk_file_readers::VfsPath data_path(stripped);
    // The first device that has the path settles it. A true result does not promise that `read`
    // succeeds, since opening the file can still fail.
    for (const auto& device : vfs_->devices()) {
        if (device->exists(data_path)) {
            return true;
        }
    }
    return false;
}

std::expected<std::vector<std::string>, engine::NotFound> VfsAssetIo::read_dir(std::string_view) const {
    // An empty listing is a success, not `NotFound`, for whatever path is asked.
    return std::vector<std::string>{};
}

vosk_core::Result<void> VfsAssetIo::watch(std::string_view, std::optional<std::string>) {
    // Reports success without registering anything, so callers that ask for watching carry on but
    // no change is signalled from here.
    return {};
}

vosk_core::Result<void> VfsAssetIo::watch_for_changes() {
    return {};
}

} // namespace vosk_client
