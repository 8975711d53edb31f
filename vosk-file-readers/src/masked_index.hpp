#pragma once

// The masked (ombrix) archive index: one entry table per data file, each entry naming its file by
// the ombrix name hash, with counts and entry fields XOR-masked. Data files are mapped once and
// files served as views. Immutable after `load`; safe from several threads; views stay valid
// while the index lives.

#include <cstdint>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "vosk-file-readers/src/archive_keys.hpp"
#include "vosk-file-readers/src/mapped_file.hpp"
#include "vosk-file-readers/src/reader.hpp"
#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_file_readers {

namespace masked_index {

struct FileEntry {
    std::size_t offset = 0;
    std::size_t size = 0;
};

struct Storage {
    MappedFile data;
    std::unordered_map<std::uint32_t, FileEntry> files;
};

} // namespace masked_index

// Keyed masked reads: the value XOR bytes (key × multiplier + addend i) mod 256, the least
// significant byte first.
struct OmbrixXorRead {
    const OmbrixKeys& keys;

    [[nodiscard]] ReadResult<std::uint32_t> read_u32_xor(VoskFileReader& reader, std::uint8_t key) const;
    [[nodiscard]] ReadResult<std::uint64_t> read_u64_xor(VoskFileReader& reader, std::uint8_t key) const;
};

class OmbrixVfsIndex final : public VirtualFilesystemDevice {
public:
    // Reads the index and maps every data file it lists, looked up in the index's folder. A damaged
    // index, a data-file name that is not a plain file name, or a data file that cannot be mapped
    // fails the whole load.
    [[nodiscard]] static vosk_core::Result<OmbrixVfsIndex> load(const std::filesystem::path& index_path,
                                                                const OmbrixKeys& keys);

    [[nodiscard]] vosk_core::Result<VfsFile> open_file(const VfsPath& path) const override;
    [[nodiscard]] bool exists(const VfsPath& path) const override;

    [[nodiscard]] const std::vector<masked_index::Storage>& storages() const noexcept { return storages_; }

private:
    std::vector<masked_index::Storage> storages_;
};

} // namespace vosk_file_readers
