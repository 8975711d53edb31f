/*
 * Turns an archive index into a table keyed by name hash and cuts single files out of the data
 * file. `read_table` checks the keys, reads two header words, unscrambles the entries if the count
 * word is flagged, then reads them. `unscramble` carries a running state from block to block,
 * using `next_state` and `apply_block_key`.
 */
#include "vosk-file-readers/src/hashed_index.hpp"

#include <algorithm>
#include <cstring>

#include "vosk-file-readers/src/reader.hpp"

namespace vosk_file_readers::hashed_index {
namespace {

constexpr std::size_t header_bytes = 8;
constexpr std::size_t entry_bytes_in_index = 16;

std::array<std::uint8_t, 4> state_bytes(std::uint32_t state) noexcept {
    return {static_cast<std::uint8_t>(state), static_cast<std::uint8_t>(state >> 8),
            static_cast<std::uint8_t>(state >> 16), static_cast<std::uint8_t>(state >> 24)};
}

// A zero modulus would divide by zero in `next_state`, and a key index above 3 would read past the
// state bytes in `apply_block_key`; neither checks for itself.
bool keys_usable(const HashedIndexKeys& keys) noexcept {
    return std::ranges::none_of(keys.moduli, [](std::uint32_t m) { return m == 0; }) &&
           std::ranges::all_of(keys.key_order, [](std::uint8_t k) { return k < 4; });
}

} // namespace

std::uint32_t next_state(std::uint32_t state, std::span<const std::uint8_t, block_bytes> block,
                         const HashedIndexKeys& keys) noexcept {
    std::array<std::uint8_t, 4> k = state_bytes(state);
    const auto [a1, a2, a3] = keys.addends;
    const auto [m1, m2, m3, m4] = keys.moduli;
    for (const std::uint8_t b : block) {
        std::int64_t o = k[b & 3];
        // A zero state byte is replaced by a mix of all four: k = {0, 1, 2, 3} with b = 0 gives o
        // = 3.
        if (o == 0) {
            o = static_cast<std::uint8_t>(k[0] ^ k[1] ^ k[2] ^ ((k[0] | k[1] | k[2]) & ~k[3]));
        }
        // Whole numbers throughout; the last remainder keeps the sign of o - a3.
        const std::int64_t v = (((o + a1) % m1) ^ ((o % m2) + a2)) | ((o - a3) % std::int64_t{m3});
        // The byte changed need not be the one read: b = 6 with m4 = 5 reads k[2] but changes
        // k[1], which later bytes of the block then see.
        k[(b % m4) & 3] ^= static_cast<std::uint8_t>(v);
    }
    return std::uint32_t{k[0]} | std::uint32_t{k[1]} << 8 | std::uint32_t{k[2]} << 16 | std::uint32_t{k[3]} << 24;
}

void apply_block_key(std::uint32_t state, std::span<std::uint8_t, block_bytes> block,
                     const HashedIndexKeys& keys) noexcept {
    const std::array<std::uint8_t, 4> key = state_bytes(state);
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] ^= key[keys.key_order[i % 4]];
    }
}

void unscramble(std::span<std::uint8_t> index, const HashedIndexKeys& keys) noexcept {
    if (index.size() < header_bytes) {
        return;
    }
    // The count word is taken as stored, before `count_mask` is applied.
    std::uint32_t state = 0;
    std::memcpy(&state, index.data() + 4, sizeof state);
    // A block qualifies only when at least one byte of the file follows it.
    for (std::size_t start = header_bytes; start + block_bytes < index.size(); start += block_bytes) {
        const std::span<std::uint8_t, block_bytes> block(index.data() + start, block_bytes);
        // Must run before the block is changed, because the next state depends on the scrambled
        // bytes.
        const std::uint32_t next = next_state(state, block, keys);
        apply_block_key(state, block, keys);
        state = next;
    }
}

vosk_core::Result<Table> read_table(std::vector<std::uint8_t> bytes, const HashedIndexKeys& keys) {
    if (!keys_usable(keys)) {
        return std::unexpected(vosk_core::Error("Archive keys are unusable: a modulus is 0 or a key index above 3"));
    }
    VoskFileReader reader(bytes);
    Table table;
    VOSK_TRY(table.header_value, reader.read_u32());
    VOSK_TRY(const std::uint32_t count_word, reader.read_u32());
    std::uint32_t count = count_word;
    if ((count_word & scrambled_flag) != 0) {
        count = count_word ^ keys.count_mask;
        unscramble(bytes, keys);
    }
    // Dividing avoids an overflowing product: 40 bytes left hold two entries, so a count of 3
    // fails.
    if (count > reader.remaining() / entry_bytes_in_index) {
        return std::unexpected(vosk_core::Error(ReadError{}));
    }
    table.files.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        VOSK_TRY(const std::uint32_t hash, reader.read_u32());
        VOSK_TRY(const std::uint32_t size, reader.read_u32());
        VOSK_TRY(const std::uint64_t offset, reader.read_u64());
        // When a hash occurs twice, the later entry wins.
        table.files.insert_or_assign(hash, FileEntry{offset, size});
    }
    return table;
}

vosk_core::Result<ByteView> entry_bytes(ByteView data, FileEntry entry, const VfsPath& path) {
    // The offset is tested first so that the subtraction cannot wrap. In 100 bytes, offset 90
    // allows size 10 but not 11.
    if (entry.offset > data.size() || entry.size > data.size() - entry.offset) {
        return std::unexpected(vosk_core::Error(fmt::format("File {} lies outside its data file ({} bytes at {} of {})",
                                                            path.text(), entry.size, entry.offset, data.size())));
    }
    return data.subspan(static_cast<std::size_t>(entry.offset), entry.size);
}

} // namespace vosk_file_readers::hashed_index
