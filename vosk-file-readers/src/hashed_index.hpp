#pragma once

// What the keld and brask archives share: an index of (name hash → offset, size) entries over one
// data file, with an optional scrambled form of the entry table. Immutable once read.

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/archive_keys.hpp"
#include "vosk-file-readers/src/mapped_file.hpp"
#include "vosk-file-readers/src/vfs_path.hpp"

namespace vosk_file_readers::hashed_index {

struct FileEntry {
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
};

struct Table {
    std::uint32_t header_value = 0;
    std::unordered_map<std::uint32_t, FileEntry> files;
};

// Bit 28 of the count word marks a scrambled entry table.
inline constexpr std::uint32_t scrambled_flag = 0x10000000;
inline constexpr std::size_t block_bytes = 32;

// Reads an index file's bytes (unscrambling a scrambled table in place). Fails with "Unexpected
// end of file" when the entries do not fit, before anything is reserved, or when a modulus of the
// keys is 0.
[[nodiscard]] vosk_core::Result<Table> read_table(std::vector<std::uint8_t> bytes, const HashedIndexKeys& keys);

// The scrambler's key schedule: the state that follows `state` after a block that is stored as
// `block` (scrambled form). The writer of scrambled tables uses it too.
[[nodiscard]] std::uint32_t next_state(std::uint32_t state, std::span<const std::uint8_t, block_bytes> block,
                                       const HashedIndexKeys& keys) noexcept;

// XORs a block with the key bytes of `state` in the keys' order; its own inverse.
void apply_block_key(std::uint32_t state, std::span<std::uint8_t, block_bytes> block,
                     const HashedIndexKeys& keys) noexcept;

// Unscrambles every block that at least one byte of the file follows; `count_word` starts the
// state. Expects keys with non-zero moduli.
void unscramble(std::span<std::uint8_t> index, const HashedIndexKeys& keys) noexcept;

// The entry's bytes in the data file, or an error when they do not lie inside it.
[[nodiscard]] vosk_core::Result<ByteView> entry_bytes(ByteView data, FileEntry entry, const VfsPath& path);

} // namespace vosk_file_readers::hashed_index
