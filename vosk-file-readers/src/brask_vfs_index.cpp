/*
 * Finds an archive file by the hash of its path in a decoded index table and serves its bytes from
 * a data file that is mapped once, at load.
 */
#include "vosk-file-readers/src/brask_vfs_index.hpp"

#include "vosk-file-readers/src/file_name_hash.hpp"

namespace vosk_file_readers {

vosk_core::Result<BraskVfsIndex> BraskVfsIndex::load(const std::filesystem::path& index_path,
                                                     const std::filesystem::path& data_path, const BraskKeys& keys) {
    VOSK_TRY(std::vector<std::uint8_t> bytes, read_host_file(index_path));
    BraskVfsIndex index;
    VOSK_TRY(index.table_, hashed_index::read_table(std::move(bytes), keys.index));
    VOSK_TRY(index.data_, MappedFile::open(data_path));
    return index;
}

vosk_core::Result<VfsFile> BraskVfsIndex::open_file(const VfsPath& path) const {
    // Only the hash is compared here; the path text itself serves the error on a miss and the
    // `entry_bytes` call.
    const auto it = table_.files.find(FileNameHash::from(path.text(), FileNameHashVariant::Brask).value);
    if (it == table_.files.end()) {
        return std::unexpected(VfsError::file_not_found(path));
    }
    VOSK_TRY(const ByteView stored, hashed_index::entry_bytes(data_.bytes(), it->second, path));
    return VfsFile(stored);
}

} // namespace vosk_file_readers
