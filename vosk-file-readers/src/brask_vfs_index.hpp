#pragma once

// The brask archive: one data file and a hashed index (brask name hashes); every file is served
// as a view of the mapped data file. Immutable after `load`; safe from several threads.

#include <cstdint>
#include <filesystem>

#include "vosk-file-readers/src/archive_keys.hpp"
#include "vosk-file-readers/src/hashed_index.hpp"
#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_file_readers {

class BraskVfsIndex final : public VirtualFilesystemDevice {
public:
    [[nodiscard]] static vosk_core::Result<BraskVfsIndex>
    load(const std::filesystem::path& index_path, const std::filesystem::path& data_path, const BraskKeys& keys);

    [[nodiscard]] vosk_core::Result<VfsFile> open_file(const VfsPath& path) const override;
    // True exactly when `open_file` succeeds.
    [[nodiscard]] bool exists(const VfsPath& path) const override { return open_file(path).has_value(); }

    [[nodiscard]] std::uint32_t header_value() const noexcept { return table_.header_value; }
    [[nodiscard]] std::size_t file_count() const noexcept { return table_.files.size(); }

private:
    hashed_index::Table table_;
    MappedFile data_;
};

} // namespace vosk_file_readers
