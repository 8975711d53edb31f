/*
 * Turns packet frames into their scrambled wire form and back. A seed drives the generators that
 * fill a key table, and the head tables, masks and payload keys are derived from it once, so
 * build_derived_tables must follow build_tables. Reading takes two calls on the same buffer:
 * decrypt_packet_header restores the plain head and returns the frame length, then
 * decrypt_packet_body unmasks the payload, compares the checksum and rewrites the first four bytes
 * as size and command. Writing does its whole work in encrypt_frame.
 */
#include "vosk-network-zarn/src/packet_codec.hpp"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace vosk_network_zarn {
namespace {

// Slicing by eight: `crc8_tables[k][x]` is the checksum state after byte x and k zero bytes. The
// checksum is linear, so eight bytes fold into one state with eight independent lookups instead of
// a chain of eight dependent ones.
constexpr std::array<std::array<std::uint8_t, 256>, 8> make_crc8_tables() {
    std::array<std::array<std::uint8_t, 256>, 8> tables{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i;
        for (int bit = 0; bit < 8; ++bit) {
            // 0x8C is the polynomial 0x31 with its bits reversed, because this register shifts
            // right. For i = 1 the eight steps give 8C, 46, 23, 9D, C2, 61, BC and 5E, so
            // `tables[0][1]` is 0x5E.
            crc = (crc & 1u) ? (crc >> 1) ^ 0x8Cu : crc >> 1;
        }
        tables[0][i] = static_cast<std::uint8_t>(crc);
    }
    for (std::size_t k = 1; k < 8; ++k) {
        for (unsigned i = 0; i < 256; ++i) {
            // A further zero byte is one more pass through table 0, so row k needs row k - 1
            // finished first.
            tables[k][i] = tables[0][tables[k - 1][i]];
        }
    }
    return tables;
}
constexpr auto crc8_tables = make_crc8_tables();

constexpr std::size_t columns = 2048;
constexpr std::size_t rows = 16;

// Plain head bits 22-32 are the column selector; they travel unmasked.
constexpr bool is_column_bit(unsigned plain_bit) {
    return plain_bit >= 22 && plain_bit <= 32;
}

constexpr unsigned head_bits = 40;

// Byte 0 supplies bits 0-7 and byte 4 bits 32-39, whatever the host's byte order. The span must
// hold at least five bytes.
std::uint64_t load_head(std::span<const std::uint8_t> b) {
    std::uint64_t bits = 0;
    for (unsigned i = 0; i < 5; ++i) {
        bits |= std::uint64_t{b[i]} << (8 * i);
    }
    return bits;
}

void store_head(std::span<std::uint8_t> b, std::uint64_t bits) {
    for (unsigned i = 0; i < 5; ++i) {
        b[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

// Positions past the head are never set by a valid layout; they are left out rather than shifted
// past the word.
void add_bit(HeadBitTable& table, unsigned from, unsigned to) {
    if (from >= head_bits || to >= head_bits) {
        return;
    }
    // Marks the 128 entries whose index has the source bit set. For from = 10 and to = 3, the
    // entries of byte 1 with bit 2 set gain 0x8.
    for (unsigned v = 0; v < 256; ++v) {
        if ((v >> (from % 8)) & 1u) {
            table.bits[from / 8][v] |= std::uint64_t{1} << to;
        }
    }
}

// Inverts the layout: wire position `bit_positions[i]` leads back to plain bit i. encode_table
// passes the same pair the other way round.
HeadBitTable decode_table(const HeadLayoutKeys& layout) {
    HeadBitTable table;
    for (unsigned i = 0; i < head_bits; ++i) {
        add_bit(table, layout.bit_positions[i], i);
    }
    return table;
}

HeadBitTable encode_table(const HeadLayoutKeys& layout) {
    HeadBitTable table;
    for (unsigned i = 0; i < head_bits; ++i) {
        add_bit(table, i, layout.bit_positions[i]);
    }
    return table;
}

// The wire positions that carry main bits, so masking leaves the column selector readable.
std::uint64_t main_bits_mask(const HeadLayoutKeys& layout) {
    // For a permutation this sets 29 bits, the 40 of the head less the 11 of the column selector.
    std::uint64_t wire = 0;
    for (unsigned i = 0; i < head_bits; ++i) {
        if (!is_column_bit(i) && layout.bit_positions[i] < head_bits) {
            wire |= std::uint64_t{1} << layout.bit_positions[i];
        }
    }
    return wire;
}

// The key-table bytes that mask a head of the given column, before the unmasked bits are cleared.
std::uint64_t raw_head_mask(const KeyTables& tables, const PacketCodecKeys& keys, std::size_t column) {
    std::uint64_t mask = 0;
    for (unsigned k = 0; k < 5; ++k) {
        // Just the low byte of the 32-bit entry is used. The row has to be below 16, which
        // `validate` checks.
        mask |= std::uint64_t{static_cast<std::uint8_t>(tables.seed_table[keys.head_mask_rows[k]][column])} << (8 * k);
    }
    return mask;
}

std::uint16_t load_u16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

void store_u16(std::span<std::uint8_t> b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

} // namespace

std::uint32_t Random::next_vc() {
    // The state keeps 31 bits, so the result lies in 0-32767. From state 0 the new state is
    // 2531011 and the result is 38.
    vc = (vc * 214013u + 2531011u) & 0x7FFFFFFFu;
    return vc >> 16;
}

std::int32_t Random::next_bc() {
    bc = bc * 134775813u + 1u;
    // The division rounds toward zero and must not become a shift: state 0xFFFFFFFF is -1 and
    // gives 0, where a right shift by 16 would give -1 and so different tables.
    return static_cast<std::int32_t>(bc) / 65536;
}

std::uint32_t Random::next_ac() {
    ac = (ac * 1103515245u + 12345u) & 0x7FFFFFFFu;
    return ac;
}

std::int32_t Random::next_my() {
    // Unlike next_ac, which has the same constants, this keeps all 32 bits of state, so the signed
    // result can be negative.
    my = my * 1103515245u + 12345u;
    return static_cast<std::int32_t>(my) / 65536;
}

std::uint32_t Random::next(SeedType type) {
    switch (type) {
    case SeedType::Vc:
        return next_vc();
    case SeedType::Bc:
        return static_cast<std::uint32_t>(next_bc());
    case SeedType::Ac:
        return next_ac();
    case SeedType::My:
        break;
    }
    return static_cast<std::uint32_t>(next_my());
}

std::uint64_t Head::to_bits() const noexcept {
    // Each field is cut to its width so that it cannot spill into its neighbour. Length 6 and
    // command 0x7A, with the rest zero, give 6 | 0x7A << 11 = 0x3D006.
    return std::uint64_t{add_buffer_len & 0x7FFu} | std::uint64_t{command & 0x7FFu} << 11 |
           std::uint64_t{column_selector & 0x7FFu} << 22 | std::uint64_t{row_selector & 0xFu} << 33 |
           std::uint64_t{pad_count & 0x7u} << 37;
}

Head Head::from_bits(std::uint64_t bits) noexcept {
    return Head{static_cast<std::uint16_t>(bits & 0x7FF), static_cast<std::uint16_t>((bits >> 11) & 0x7FF),
                static_cast<std::uint16_t>((bits >> 22) & 0x7FF), static_cast<std::uint8_t>((bits >> 33) & 0xF),
                static_cast<std::uint8_t>((bits >> 37) & 0x7)};
}

// Taking the state as an argument lets separate ranges be chained: the result for the head is
// passed in as the start for the payload.
std::uint8_t crc8_maxim(std::uint8_t crc, std::span<const std::uint8_t> bytes) noexcept {
    const auto& t = crc8_tables;
    const std::uint8_t* b = bytes.data();
    std::size_t n = bytes.size();
    for (; n >= 8; n -= 8, b += 8) {
        // Only the first byte meets the incoming state; seven more bytes follow it, hence table 7.
        // An input of 13 bytes takes one such fold and five single steps below.
        crc = static_cast<std::uint8_t>(t[7][crc ^ b[0]] ^ t[6][b[1]] ^ t[5][b[2]] ^ t[4][b[3]] ^ t[3][b[4]] ^
                                        t[2][b[5]] ^ t[1][b[6]] ^ t[0][b[7]]);
    }
    for (; n > 0; --n, ++b) {
        crc = t[0][crc ^ *b];
    }
    return crc;
}

// The result depends on the exact sequence of draws, rejected ones included. Reordering the loops
// or changing a retry test shifts the generators and so alters later entries.
void build_tables(KeyTables& tables, Random& random, const std::array<SeedType, 16>& row_types, SeedType index_type) {
    // Row 0's values by column, so that "equals a value in row 0 before column j" is one lookup.
    std::unordered_map<std::uint32_t, std::uint16_t> row0_columns;
    row0_columns.reserve(columns * 2);
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t j = 0; j < columns; ++j) {
            std::uint32_t value = 0;
            for (;;) {
                value = random.next(row_types[r]);
                auto it = row0_columns.find(value);
                // A value is drawn again when row 0 holds it in an earlier column. Row 0 therefore
                // has no duplicates, while later rows may repeat their own values, and column 0
                // accepts its first draw.
                if (it == row0_columns.end() || it->second >= j) {
                    break;
                }
            }
            tables.seed_table[r][j] = value;
            if (r == 0) {
                row0_columns.emplace(value, static_cast<std::uint16_t>(j));
            }
        }
    }
    std::array<bool, columns> used{};
    for (auto& entry : tables.seed_index) {
        std::uint16_t value = 0;
        do {
            // The 512 entries must differ from each other. At most 511 of the 2048 possible values
            // are taken when a draw is made, so a free one is always left.
            value = static_cast<std::uint16_t>(random.next(index_type) & 0x7FF);
        } while (used[value]);
        used[value] = true;
        entry = value;
    }
}

template <class Decode, class Encode>
void BasicPacketCodec<Decode, Encode>::build_derived_tables() {
    const HeadLayoutKeys& read = Decode::layout(keys_);
    const HeadLayoutKeys& written = Encode::layout(keys_);
    decode_bits_ = decode_table(read);
    encode_bits_ = encode_table(written);
    const std::uint64_t read_main = main_bits_mask(read);
    const std::uint64_t written_main = main_bits_mask(written);
    for (std::size_t column = 0; column < columns; ++column) {
        const std::uint64_t mask = raw_head_mask(tables_, keys_, column);
        // Decoding rearranges the head before unmasking it, so its mask is rearranged as well.
        // Encoding applies the mask last, and that mask stays in wire positions.
        decode_masks_[column] = decode_bits_.apply(mask & read_main);
        encode_masks_[column] = mask & written_main;
    }
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t column = 0; column < columns; ++column) {
            payload_keys_[row][column] = static_cast<std::uint8_t>(tables_.seed_table[row][column]);
        }
    }
}

template <class Decode, class Encode>
std::unique_ptr<BasicPacketCodec<Decode, Encode>>
BasicPacketCodec<Decode, Encode>::default_codec(const PacketCodecKeys& keys) {
    std::unique_ptr<BasicPacketCodec> codec(new BasicPacketCodec(keys, 0));
    Random random = Random::with_state(keys.login_seed);
    build_tables(codec->tables_, random, keys.login_row_seed_types, keys.login_index_seed_type);
    codec->build_derived_tables();
    return codec;
}

template <class Decode, class Encode>
std::unique_ptr<BasicPacketCodec<Decode, Encode>> BasicPacketCodec<Decode, Encode>::init(const PacketCodecKeys& keys,
                                                                                         std::uint32_t seed) {
    std::unique_ptr<BasicPacketCodec> codec(new BasicPacketCodec(keys, seed));
    Random first = Random::with_state(seed);
    // The given seed does not fill the tables directly: one draw from it becomes the starting
    // state of all four generators used from here on.
    Random random = Random::with_state(static_cast<std::uint32_t>(first.next_my()));
    std::array<SeedType, 17> types{};
    for (auto& type : types) {
        // The cast makes the low bits well defined for negative draws: -1 becomes 0xFFFFFFFF and
        // selects entry 3. These 17 draws also advance the Bc state that build_tables continues
        // from, so they must come first.
        type = keys.seed_type_mapping[static_cast<std::uint32_t>(random.next_bc()) & 3u];
    }
    std::array<SeedType, 16> row_types{};
    std::copy(types.begin(), types.begin() + 16, row_types.begin());
    build_tables(codec->tables_, random, row_types, types[16]);
    codec->build_derived_tables();
    return codec;
}

template <class Decode, class Encode>
void BasicPacketCodec<Decode, Encode>::mask_payload(std::span<std::uint8_t> frame, std::size_t size,
                                                    const Head& head) const noexcept {
    // Byte p takes the key of column t = column selector + offset + (p - 6), counted on into the
    // following rows; a row's keys are consecutive, so the stream is walked a row segment at a time.
    std::size_t t = std::size_t{head.column_selector} + keys_.payload_column_offset;
    for (std::size_t p = 6; p < size;) {
        // With column selector 2040 and offset 10, t starts at 2050, which is column 2 of the row
        // after the starting one. After the last row the count wraps to row 0.
        const std::size_t column = t % columns;
        const std::size_t row = (std::size_t{head.row_selector} + keys_.payload_row_offset + t / columns) % rows;
        const std::size_t n = std::min(size - p, columns - column);
        const std::uint8_t* key = payload_keys_[row].data() + column;
        std::uint8_t* byte = frame.data() + p;
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t word = 0;
            std::uint64_t key_word = 0;
            // Copying through memcpy allows any alignment, and as both words are loaded alike the
            // host's byte order does not matter.
            std::memcpy(&word, byte + i, 8);
            std::memcpy(&key_word, key + i, 8);
            word ^= key_word;
            std::memcpy(byte + i, &word, 8);
        }
        for (; i < n; ++i) {
            byte[i] ^= key[i];
        }
        p += n;
        t += n;
    }
}

template <class Decode, class Encode>
std::size_t BasicPacketCodec<Decode, Encode>::decrypt_packet_header(std::span<std::uint8_t> buffer) const {
    const std::uint64_t unmasked = decode_bits_.apply(load_head(buffer));
    // The column selector travels unmasked, so it can be read as soon as the bits are back in
    // place, and it then picks the mask for the other bits.
    const std::uint64_t plain = unmasked ^ decode_masks_[(unmasked >> 22) & 0x7FFu];
    store_head(buffer, plain);
    return plain & 0x7FFu;
}

template <class Decode, class Encode>
bool BasicPacketCodec<Decode, Encode>::decrypt_packet_body(std::span<std::uint8_t> buffer) const {
    const Head head = Head::from_bits(load_head(buffer));
    // The first test keeps the subtraction in the second from going below zero. A length of 10
    // with 3 padding bytes passes and gives size 7, which is one payload byte.
    if (head.add_buffer_len < 6 || head.pad_count > head.add_buffer_len - 6 || buffer.size() < head.add_buffer_len) {
        return false;
    }
    const std::size_t size = head.add_buffer_len - head.pad_count;
    mask_payload(buffer, size, head);
    // The checksum covers plain bytes, so the payload is unmasked first, and the head is still
    // needed here, before the stores below overwrite it. On a mismatch the buffer keeps the
    // unmasked payload.
    if (crc8_maxim(crc8_maxim(0, buffer.first(5)), buffer.subspan(6, size - 6)) != buffer[5]) {
        return false;
    }
    store_u16(buffer, 0, static_cast<std::uint16_t>(size));
    store_u16(buffer, 2, head.command);
    return true;
}

template <class Decode, class Encode>
void BasicPacketCodec<Decode, Encode>::encrypt_frame(std::span<std::uint8_t> frame, std::uint16_t column_selector,
                                                     std::uint8_t row_selector, std::uint8_t pad_count) const {
    const std::size_t size = load_u16(frame, 0);
    // Size and command are taken from the frame before store_head overwrites them. Size plus
    // padding has to fit in 11 bits, since to_bits keeps no more.
    const Head head{static_cast<std::uint16_t>(size + pad_count), load_u16(frame, 2), column_selector, row_selector,
                    pad_count};
    const std::uint64_t plain = head.to_bits();
    std::uint8_t plain_bytes[5];
    store_head(plain_bytes, plain);
    // Never below 6, so that `end - 6` cannot wrap, and the payload range stops at the end of the
    // frame. The frame itself needs at least six bytes.
    const std::size_t end = std::max<std::size_t>(6, std::min(size, frame.size()));
    // Computed before masking, over the plain head and payload. Byte 5 itself is sent unmasked, as
    // mask_payload starts at 6.
    frame[5] = crc8_maxim(crc8_maxim(0, plain_bytes), std::span(frame).subspan(6, end - 6));
    mask_payload(frame, end, head);
    store_head(frame, encode_bits_.apply(plain) ^ encode_masks_[column_selector & 0x7FFu]);
}

template <class Decode, class Encode>
void BasicPacketCodec<Decode, Encode>::encrypt_packet(std::span<std::uint8_t> buffer) const {
    encrypt_frame(buffer, 0, 0, 0);
}

// The member templates are defined in this source file, so both codec types have to be
// instantiated here for other files to link against them.
template class BasicPacketCodec<HeadCryptedServer, HeadCryptedClient>;
template class BasicPacketCodec<HeadCryptedClient, HeadCryptedServer>;

} // namespace vosk_network_zarn
