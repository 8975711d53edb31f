#pragma once

// Plain archive indexes and their data files, for tests and fuzz seeds.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "testing/files/byte_writer.hpp"

namespace vosk_testing_files {

// How a name or path is stored: EUC-KR (the default), or UTF-8 / UTF-16LE behind a byte-order mark.
enum class IndexTextEncoding { EucKr, Utf8Bom, Utf16LeBom };

struct VfsIndexEntry {
    std::string path; // UTF-8; stored as `encoding` says
    Bytes contents;
    bool deleted = false;
    IndexTextEncoding encoding = IndexTextEncoding::EucKr;
    // Written in place of the real offset or size (to point outside the data file).
    std::optional<std::uint32_t> offset;
    std::optional<std::uint32_t> size;
};

struct VfsIndexDataFile {
    std::string name;
    std::vector<VfsIndexEntry> entries;
    std::optional<std::uint32_t> entry_count; // written in place of the real count
};

struct VfsIndexRecord {
    std::int32_t header_value_1 = 0;
    std::int32_t header_value_2 = 0;
    std::vector<VfsIndexDataFile> data_files;
};

struct VfsIndexWriteOptions {
    std::size_t cut_bytes = 0; // bytes removed from the end of the index
    std::optional<std::uint32_t> data_file_count;
};

struct ArchiveFiles {
    Bytes index;
    // File name → bytes, one per data file (the contents of its entries one after another).
    std::vector<std::pair<std::string, Bytes>> data_files;

    // Writes the index as `index_name` and every data file into `folder`.
    void write_to(const std::filesystem::path& folder, const std::string& index_name) const;
};

// The data-file list follows the header, then each data file's entry table.
[[nodiscard]] ArchiveFiles write_vfs_index(const VfsIndexRecord& record, const VfsIndexWriteOptions& options = {});

} // namespace vosk_testing_files
