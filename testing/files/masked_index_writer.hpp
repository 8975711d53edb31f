#pragma once

// Masked (ombrix) archive indexes and their data files, for tests and fuzz seeds.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testing/files/byte_writer.hpp"
#include "testing/files/vfs_index_writer.hpp"
#include "vosk-file-readers/src/archive_keys.hpp"

namespace vosk_testing_files {

struct MaskedIndexEntry {
    std::uint32_t hash = 0;
    Bytes contents;
    std::optional<std::uint32_t> offset; // written in place of the real offset or size
    std::optional<std::uint32_t> size;
};

struct MaskedIndexDataFile {
    std::string name; // written as given (UTF-8)
    std::vector<MaskedIndexEntry> entries;
    std::optional<std::uint32_t> entry_count; // written in place of the real count
};

struct MaskedIndexRecord {
    std::vector<MaskedIndexDataFile> data_files;
};

struct MaskedIndexWriteOptions {
    std::size_t cut_bytes = 0;
    std::optional<std::uint32_t> data_file_count;
};

// `ArchiveFiles` as the plain index writer gives them: the index and one data file per record.
[[nodiscard]] ArchiveFiles write_masked_index(const MaskedIndexRecord& record,
                                              const vosk_file_readers::OmbrixKeys& keys,
                                              const MaskedIndexWriteOptions& options = {});

// An entry for a data path (ombrix hash) with the given contents.
[[nodiscard]] MaskedIndexEntry masked_entry(std::string_view path, std::string_view contents);

// Made-up keys for tests, different for every seed.
[[nodiscard]] vosk_file_readers::OmbrixKeys random_ombrix_keys(std::uint64_t seed);

} // namespace vosk_testing_files
