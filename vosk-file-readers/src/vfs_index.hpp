#pragma once

// The plain archive index: an index file listing, per data file beside it, every packed file by
// its data path with its offset and size. Data files are mapped once; opening a file is a lookup
// per data file and a view of the mapped bytes, with no copy. Immutable after `load`; `open_file`
// and `exists` are safe from several threads at once. Views stay valid while the index lives.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vosk-file-readers/src/mapped_file.hpp"
#include "vosk-file-readers/src/text_hash.hpp"
#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_file_readers {

namespace vfs_index {

struct FileEntry {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

// One data file and what it holds. Keys are normalised paths in their compared form: "."
// components and a trailing slash removed (`comparison_key`).
struct Storage {
    MappedFile data;
    std::unordered_map<std::string, FileEntry, TextHash, std::equal_to<>> files;
};

// The form in which two normalised paths compare: component by component, so "." components and a
// trailing slash do not count, while an empty component ("A//B") does.
[[nodiscard]] std::string comparison_key(std::string_view normalised);

} // namespace vfs_index

class VfsIndex final : public VirtualFilesystemDevice {
public:
    // Reads the index at `index_path` and maps every data file it lists (except "ROOT.VFS"),
    // looking them up in the index's folder. A damaged index, a data-file name that is not a plain
    // file name, or a data file that cannot be mapped fails the whole load.
    [[nodiscard]] static vosk_core::Result<VfsIndex> load(const std::filesystem::path& index_path);

    // A view of the bytes of the first data file that lists the path; an entry whose range lies
    // outside its data file fails with an error of its own.
    [[nodiscard]] vosk_core::Result<VfsFile> open_file(const VfsPath& path) const override;
    [[nodiscard]] bool exists(const VfsPath& path) const override;

    [[nodiscard]] const std::vector<vfs_index::Storage>& storages() const noexcept { return storages_; }
    [[nodiscard]] std::int32_t header_value_1() const noexcept { return header_value_1_; }
    [[nodiscard]] std::int32_t header_value_2() const noexcept { return header_value_2_; }

private:
    // The first storage listing the path and its entry, or null.
    [[nodiscard]] std::pair<const vfs_index::Storage*, vfs_index::FileEntry> find(const VfsPath& path) const;

    std::vector<vfs_index::Storage> storages_;
    std::int32_t header_value_1_ = 0;
    std::int32_t header_value_2_ = 0;
};

} // namespace vosk_file_readers
