#pragma once

// Hashed archive indexes (keld and brask layouts) and their data file, for tests and fuzz seeds.
// Keys are whatever the caller passes; tests generate their own.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "testing/files/byte_writer.hpp"
#include "vosk-file-readers/src/archive_keys.hpp"

namespace vosk_testing_files {

struct HashedIndexEntry {
    std::uint32_t hash = 0;
    Bytes stored; // the bytes as the data file holds them
    // Written in place of the real offset or size (to point outside the data file).
    std::optional<std::uint64_t> offset;
    std::optional<std::uint32_t> size;
};

struct HashedIndexRecord {
    std::uint32_t header_value = 0;
    std::vector<HashedIndexEntry> entries;
};

struct HashedIndexWriteOptions {
    // Scramble the entry table with these keys (the count word is then count XOR count_mask, whose
    // bit 28 must be set).
    std::optional<vosk_file_readers::HashedIndexKeys> scramble;
    std::optional<std::uint32_t> count_word; // written in place of the real one
    Bytes trailing;                          // appended after the entries (before scrambling)
    std::size_t cut_bytes = 0;               // removed from the end of the index (after scrambling)
};

struct HashedArchiveFiles {
    Bytes index;
    Bytes data; // the entries' stored bytes one after another
};

[[nodiscard]] HashedArchiveFiles write_hashed_index(const HashedIndexRecord& record,
                                                    const HashedIndexWriteOptions& options = {});

// An entry for `path` (a normalised data path) in a brask archive: stored as given.
[[nodiscard]] HashedIndexEntry brask_entry(std::string_view path, std::string_view contents);

// An entry for `path` in a keld archive: files of the keld kinds deflated (unless LIT or QSD) and
// encrypted with the kind's key and counter, others stored as given.
[[nodiscard]] HashedIndexEntry keld_entry(std::string_view path, std::string_view contents,
                                          const vosk_file_readers::KeldKeys& keys);

// Made-up keys for tests, different for every seed (tests log the seed). The count mask has bit
// 28 set so that scrambled tables can be written.
[[nodiscard]] vosk_file_readers::HashedIndexKeys random_hashed_index_keys(std::uint64_t seed);
[[nodiscard]] vosk_file_readers::KeldKeys random_keld_keys(std::uint64_t seed);

// AES-128-CTR (the counter big-endian); its own inverse.
[[nodiscard]] Bytes aes128_ctr_encrypt(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, 16>& key,
                                       const std::array<std::uint8_t, 16>& counter);

// zlib framing around deflate data.
[[nodiscard]] Bytes zlib_compress(std::span<const std::uint8_t> bytes);

} // namespace vosk_testing_files
