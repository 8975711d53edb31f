/*
 * Opens archive files by the hash of their path. `load` reads the index table, maps the data file
 * and keeps the keys; `open_file` then finds the entry, cuts its bytes out of the mapping, and
 * lets the extension of the requested path decide whether they are decrypted and inflated.
 */
#include "vosk-file-readers/src/keld_vfs_index.hpp"

#include <optional>

#include "vosk-core/src/limits.hpp"
#include "vosk-file-readers/src/aes_ctr.hpp"
#include "vosk-file-readers/src/file_name_hash.hpp"
#include "vosk-file-readers/src/zlib_inflate.hpp"

namespace vosk_file_readers {
namespace {

// The kind (index into `keld_extensions`) of the last component's extension, if it is one of them.
// A name that only begins with a dot has no extension.
std::optional<std::size_t> keld_kind(std::string_view path) {
    // Trailing slashes are dropped first, so "a/b.x/" is judged by the name "b.x".
    while (path.ends_with('/')) {
        path.remove_suffix(1);
    }
    const std::string_view name = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return std::nullopt;
    }
    const std::string_view extension = name.substr(dot + 1);
    for (std::size_t kind = 0; kind < keld_extensions.size(); ++kind) {
        // An exact comparison, so case matters; of "a.b.c" only "c" is compared.
        if (keld_extensions[kind] == extension) {
            return kind;
        }
    }
    return std::nullopt;
}

} // namespace

vosk_core::Result<KeldVfsIndex> KeldVfsIndex::load(const std::filesystem::path& index_path,
                                                   const std::filesystem::path& data_path, const KeldKeys& keys) {
    VOSK_TRY(std::vector<std::uint8_t> bytes, read_host_file(index_path));
    KeldVfsIndex index;
    VOSK_TRY(index.table_, hashed_index::read_table(std::move(bytes), keys.index));
    VOSK_TRY(index.data_, MappedFile::open(data_path));
    index.keys_ = keys;
    return index;
}

vosk_core::Result<VfsFile> KeldVfsIndex::open_file(const VfsPath& path) const {
    // The table is keyed by hash alone, so `exists` must use the same variant to agree with this
    // lookup.
    const auto it = table_.files.find(FileNameHash::from(path.text(), FileNameHashVariant::Keld).value);
    if (it == table_.files.end()) {
        return std::unexpected(VfsError::file_not_found(path));
    }
    VOSK_TRY(const ByteView stored, hashed_index::entry_bytes(data_.bytes(), it->second, path));
    const std::optional<std::size_t> kind = keld_kind(path.text());
    if (!kind) {
        // A view into the mapping, which is valid only while this index lives.
        return VfsFile(stored);
    }
    // The kind indexes both `keld_extensions` and the file keys, so the two must keep the same
    // order.
    const KeldFileKey& key = keys_.files[*kind];
    std::optional<std::vector<std::uint8_t>> decrypted = aes128_ctr(stored, key.key, key.counter);
    if (!decrypted) {
        return std::unexpected(KeldVfsError{});
    }
    if (!keld_kind_is_inflated(*kind)) {
        return VfsFile(std::move(*decrypted));
    }
    VOSK_TRY(std::vector<std::uint8_t> inflated, inflate_zlib(*decrypted, vosk_core::limits::inflated_file_bytes));
    return VfsFile(std::move(inflated));
}

bool KeldVfsIndex::exists(const VfsPath& path) const {
    return table_.files.contains(FileNameHash::from(path.text(), FileNameHashVariant::Keld).value);
}

} // namespace vosk_file_readers
