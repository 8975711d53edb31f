#include "vosk-network-zarn/src/packet_codec.hpp"

#include <unordered_map>

namespace vosk_network_zarn {
namespace {

constexpr std::array<std::uint8_t, 256> make_crc8_table() {
    std::array<std::uint8_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1u) ? (crc >> 1) ^ 0x8Cu : crc >> 1;
        }
        table[i] = static_cast<std::uint8_t>(crc);
    }
    return table;
}
constexpr std::array<std::uint8_t, 256> crc8_table = make_crc8_table();

constexpr std::size_t columns = 2048;
constexpr std::size_t rows = 16;

// Plain head bits 22-32 are the column selector; they travel unmasked.
constexpr bool is_column_bit(unsigned plain_bit) {
    return plain_bit >= 22 && plain_bit <= 32;
}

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

// The 29 main bits moved to their wire positions; the column-selector positions stay 0.
std::uint64_t encode_main(std::uint64_t plain, const HeadLayoutKeys& layout) {
    std::uint64_t wire = 0;
    for (unsigned i = 0; i < 40; ++i) {
        if (!is_column_bit(i) && ((plain >> i) & 1u)) {
            wire |= std::uint64_t{1} << layout.bit_positions[i];
        }
    }
    return wire;
}

std::uint64_t encode_final(std::uint64_t wire, std::uint16_t column_selector, const HeadLayoutKeys& layout) {
    for (unsigned k = 0; k < 11; ++k) {
        if ((column_selector >> k) & 1u) {
            wire |= std::uint64_t{1} << layout.bit_positions[22 + k];
        }
    }
    return wire;
}

std::uint16_t decode_final(std::uint64_t wire, const HeadLayoutKeys& layout) {
    std::uint16_t selector = 0;
    for (unsigned k = 0; k < 11; ++k) {
        if ((wire >> layout.bit_positions[22 + k]) & 1u) {
            selector = static_cast<std::uint16_t>(selector | (1u << k));
        }
    }
    return selector;
}

std::uint64_t decode_main(std::uint64_t wire, const HeadLayoutKeys& layout) {
    std::uint64_t plain = 0;
    for (unsigned i = 0; i < 40; ++i) {
        if (!is_column_bit(i) && ((wire >> layout.bit_positions[i]) & 1u)) {
            plain |= std::uint64_t{1} << i;
        }
    }
    return plain;
}

// The wire positions that carry main bits, so masking leaves the column selector readable.
std::uint64_t main_bits_mask(const HeadLayoutKeys& layout) {
    return encode_main((std::uint64_t{1} << 40) - 1, layout);
}

std::uint64_t head_mask(const KeyTables& tables, const PacketCodecKeys& keys, std::uint16_t column,
                        const HeadLayoutKeys& layout) {
    std::uint64_t mask = 0;
    for (unsigned k = 0; k < 5; ++k) {
        mask |= std::uint64_t{static_cast<std::uint8_t>(tables.seed_table[keys.head_mask_rows[k]][column])} << (8 * k);
    }
    return mask & main_bits_mask(layout);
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
    vc = (vc * 214013u + 2531011u) & 0x7FFFFFFFu;
    return vc >> 16;
}

std::int32_t Random::next_bc() {
    bc = bc * 134775813u + 1u;
    return static_cast<std::int32_t>(bc) / 65536;
}

std::uint32_t Random::next_ac() {
    ac = (ac * 1103515245u + 12345u) & 0x7FFFFFFFu;
    return ac;
}

std::int32_t Random::next_my() {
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
    return std::uint64_t{add_buffer_len & 0x7FFu} | std::uint64_t{command & 0x7FFu} << 11 |
           std::uint64_t{column_selector & 0x7FFu} << 22 | std::uint64_t{row_selector & 0xFu} << 33 |
           std::uint64_t{pad_count & 0x7u} << 37;
}

Head Head::from_bits(std::uint64_t bits) noexcept {
    return Head{static_cast<std::uint16_t>(bits & 0x7FF), static_cast<std::uint16_t>((bits >> 11) & 0x7FF),
                static_cast<std::uint16_t>((bits >> 22) & 0x7FF), static_cast<std::uint8_t>((bits >> 33) & 0xF),
                static_cast<std::uint8_t>((bits >> 37) & 0x7)};
}

std::uint8_t crc8_maxim(std::uint8_t crc, std::span<const std::uint8_t> bytes) noexcept {
    for (std::uint8_t b : bytes) {
        crc = crc8_table[crc ^ b];
    }
    return crc;
}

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
            value = static_cast<std::uint16_t>(random.next(index_type) & 0x7FF);
        } while (used[value]);
        used[value] = true;
        entry = value;
    }
}

template <class Decode, class Encode>
std::unique_ptr<BasicPacketCodec<Decode, Encode>>
BasicPacketCodec<Decode, Encode>::default_codec(const PacketCodecKeys& keys) {
    std::unique_ptr<BasicPacketCodec> codec(new BasicPacketCodec(keys, 0));
    Random random = Random::with_state(keys.login_seed);
    build_tables(codec->tables_, random, keys.login_row_seed_types, keys.login_index_seed_type);
    return codec;
}

template <class Decode, class Encode>
std::unique_ptr<BasicPacketCodec<Decode, Encode>> BasicPacketCodec<Decode, Encode>::init(const PacketCodecKeys& keys,
                                                                                         std::uint32_t seed) {
    std::unique_ptr<BasicPacketCodec> codec(new BasicPacketCodec(keys, seed));
    Random first = Random::with_state(seed);
    Random random = Random::with_state(static_cast<std::uint32_t>(first.next_my()));
    std::array<SeedType, 17> types{};
    for (auto& type : types) {
        type = keys.seed_type_mapping[static_cast<std::uint32_t>(random.next_bc()) & 3u];
    }
    std::array<SeedType, 16> row_types{};
    std::copy(types.begin(), types.begin() + 16, row_types.begin());
    build_tables(codec->tables_, random, row_types, types[16]);
    return codec;
}

template <class Decode, class Encode>
std::uint8_t BasicPacketCodec<Decode, Encode>::payload_key(const Head& head, std::size_t position) const noexcept {
    const std::size_t t = std::size_t{head.column_selector} + keys_.payload_column_offset + (position - 6);
    const std::size_t column = t % columns;
    const std::size_t row = (std::size_t{head.row_selector} + keys_.payload_row_offset + t / columns) % rows;
    return static_cast<std::uint8_t>(tables_.seed_table[row][column]);
}

template <class Decode, class Encode>
std::size_t BasicPacketCodec<Decode, Encode>::decrypt_packet_header(std::span<std::uint8_t> buffer) const {
    const HeadLayoutKeys& layout = Decode::layout(keys_);
    const std::uint64_t wire = load_head(buffer);
    const std::uint16_t column = decode_final(wire, layout);
    Head head = Head::from_bits(decode_main(wire ^ head_mask(tables_, keys_, column, layout), layout));
    head.column_selector = column;
    store_head(buffer, head.to_bits());
    return head.add_buffer_len;
}

template <class Decode, class Encode>
bool BasicPacketCodec<Decode, Encode>::decrypt_packet_body(std::span<std::uint8_t> buffer) const {
    const Head head = Head::from_bits(load_head(buffer));
    if (head.add_buffer_len < 6 || head.pad_count > head.add_buffer_len - 6 || buffer.size() < head.add_buffer_len) {
        return false;
    }
    const std::size_t size = head.add_buffer_len - head.pad_count;
    std::uint8_t crc = crc8_maxim(0, buffer.first(5));
    for (std::size_t p = 6; p < size; ++p) {
        buffer[p] ^= payload_key(head, p);
        crc = crc8_table[crc ^ buffer[p]];
    }
    if (crc != buffer[5]) {
        return false;
    }
    store_u16(buffer, 0, static_cast<std::uint16_t>(size));
    store_u16(buffer, 2, head.command);
    return true;
}

template <class Decode, class Encode>
void BasicPacketCodec<Decode, Encode>::encrypt_frame(std::span<std::uint8_t> frame, std::uint16_t column_selector,
                                                     std::uint8_t row_selector, std::uint8_t pad_count) const {
    const HeadLayoutKeys& layout = Encode::layout(keys_);
    const std::size_t size = load_u16(frame, 0);
    const Head head{static_cast<std::uint16_t>(size + pad_count), load_u16(frame, 2), column_selector, row_selector,
                    pad_count};
    const std::uint64_t plain = head.to_bits();
    std::uint8_t plain_bytes[5];
    store_head(plain_bytes, plain);
    std::uint8_t crc = crc8_maxim(0, plain_bytes);
    for (std::size_t p = 6; p < size && p < frame.size(); ++p) {
        crc = crc8_table[crc ^ frame[p]];
        frame[p] ^= payload_key(head, p);
    }
    const std::uint64_t wire = encode_main(plain, layout) ^ head_mask(tables_, keys_, column_selector, layout);
    store_head(frame, encode_final(wire, column_selector, layout));
    frame[5] = crc;
}

template <class Decode, class Encode>
void BasicPacketCodec<Decode, Encode>::encrypt_packet(std::span<std::uint8_t> buffer) const {
    encrypt_frame(buffer, 0, 0, 0);
}

template class BasicPacketCodec<HeadCryptedServer, HeadCryptedClient>;
template class BasicPacketCodec<HeadCryptedClient, HeadCryptedServer>;

} // namespace vosk_network_zarn
