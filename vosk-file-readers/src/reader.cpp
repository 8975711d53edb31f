/*
 * Decodes string fields and implements the cursor's compound reads, its seek from the end and the
 * writer's counted fields. A length-prefixed read takes its prefix first and then goes through
 * read_fixed_length_bytes, which checks the bytes left and moves the position over them. The
 * vector reads are chains of scalar reads that end at the first failure. decode_string keeps no
 * state and knows nothing of the cursor, so it works on any view.
 */
#include "vosk-file-readers/src/reader.hpp"

#include <algorithm>
#include <cstring>

#include "vosk-file-readers/src/byte_words.hpp"

namespace vosk_file_readers {

namespace reader {

std::string decode_string(ByteView bytes, bool use_wide_strings) {
    if (bytes.empty()) {
        return {};
    }
    if (!use_wide_strings) {
        // Most fields are ASCII names: one scan up to the end or a NUL settles them.
        std::size_t plain = 0;
        // Eight bytes at a time while none is NUL or non-ASCII.
        for (; plain + 8 <= bytes.size(); plain += 8) {
            // A non-zero result tells that the word holds a NUL or non-ASCII byte; the byte loop
            // below finds where.
            if (byte_words::not_plain_bytes(byte_words::load_word(bytes.data() + plain)) != 0) {
                break;
            }
        }
        while (plain < bytes.size() && bytes[plain] != 0 && bytes[plain] < 0x80) {
            ++plain;
        }
        // Everything before this point is ASCII, which is already UTF-8, so it is copied without
        // decoding.
        if (plain == bytes.size() || bytes[plain] == 0) {
            return std::string(reinterpret_cast<const char*>(bytes.data()), plain);
        }
        // The search can start at plain because no earlier byte is NUL. Without a NUL the view
        // keeps its full length.
        bytes = bytes.first(static_cast<std::size_t>(
            std::find(bytes.begin() + static_cast<std::ptrdiff_t>(plain), bytes.end(), 0) - bytes.begin()));
        // Valid text that begins with EF BB BF returns here with the mark still in it, so the mark
        // check below matters for wide fields and for narrow text that is not valid UTF-8.
        if (is_valid_utf8(bytes)) {
            return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
    } else {
        // Stepping by whole units matters: 41 00 00 42 has two zero bytes side by side, but they
        // belong to different units and do not end the text.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            if (bytes[i] == 0 && bytes[i + 1] == 0) {
                bytes = bytes.first(i);
                break;
            }
        }
    }
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        return decode_utf8(bytes.subspan(3));
    }
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        return decode_utf16le(bytes.subspan(2));
    }
    if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        return decode_utf16be(bytes.subspan(2));
    }
    return use_wide_strings ? decode_utf16le(bytes) : decode_euc_kr(bytes);
}

} // namespace reader

ReadResult<Vec2<float>> VoskFileReader::read_vector2_f32() {
    VOSK_TRY(const float x, read_f32());
    VOSK_TRY(const float y, read_f32());
    return Vec2<float>{x, y};
}

ReadResult<Vec3<float>> VoskFileReader::read_vector3_f32() {
    VOSK_TRY(const float x, read_f32());
    VOSK_TRY(const float y, read_f32());
    VOSK_TRY(const float z, read_f32());
    return Vec3<float>{x, y, z};
}

ReadResult<Vec4<float>> VoskFileReader::read_vector4_f32() {
    VOSK_TRY(const float x, read_f32());
    VOSK_TRY(const float y, read_f32());
    VOSK_TRY(const float z, read_f32());
    VOSK_TRY(const float w, read_f32());
    return Vec4<float>{x, y, z, w};
}

ReadResult<Vec4<std::uint16_t>> VoskFileReader::read_vector4_u16() {
    VOSK_TRY(const std::uint16_t x, read_u16());
    VOSK_TRY(const std::uint16_t y, read_u16());
    VOSK_TRY(const std::uint16_t z, read_u16());
    VOSK_TRY(const std::uint16_t w, read_u16());
    return Vec4<std::uint16_t>{x, y, z, w};
}

ReadResult<Quat4<float>> VoskFileReader::read_quat4_wxyz_f32() {
    // The file order differs from the member order, so the parts are read into named values before
    // the result is built.
    VOSK_TRY(const float w, read_f32());
    VOSK_TRY(const float x, read_f32());
    VOSK_TRY(const float y, read_f32());
    VOSK_TRY(const float z, read_f32());
    return Quat4<float>{x, y, z, w};
}

ReadResult<ByteView> VoskFileReader::read_fixed_length_bytes(std::size_t n) {
    // Checked before anything moves, so a failure leaves the position alone. Comparing with the
    // bytes left, instead of adding n to the position, cannot overflow for a huge n.
    if (remaining() < n) {
        return std::unexpected(ReadError{});
    }
    ByteView out = data.subspan(position, n);
    position += n;
    return out;
}

ReadResult<ByteView> VoskFileReader::read_u8_length_bytes() {
    VOSK_TRY(const std::uint8_t n, read_u8());
    return read_fixed_length_bytes(n);
}

ReadResult<ByteView> VoskFileReader::read_u16_length_bytes() {
    VOSK_TRY(const std::uint16_t n, read_u16());
    return read_fixed_length_bytes(n);
}

ReadResult<ByteView> VoskFileReader::read_u32_length_bytes() {
    VOSK_TRY(const std::uint32_t n, read_u32());
    return read_fixed_length_bytes(n);
}

ReadResult<ByteView> VoskFileReader::read_variable_length_bytes() {
    VOSK_TRY(const std::uint8_t b0, read_u8());
    std::size_t length = b0;
    // AC 02 gives 0x2C + (2 << 7) = 300. All eight bits of the second byte count, so the longest
    // length is 32,767.
    if (b0 & 0x80) {
        VOSK_TRY(const std::uint8_t b1, read_u8());
        length = (b0 & 0x7Fu) | (std::size_t{b1} << 7);
    }
    return read_fixed_length_bytes(length);
}

ReadResult<ByteView> VoskFileReader::read_null_terminated_bytes() {
    // Also catches a position past the end, for which the subspan below would be invalid.
    if (remaining() == 0) {
        return std::unexpected(ReadError{});
    }
    ByteView rest = data.subspan(position);
    auto nul = std::find(rest.begin(), rest.end(), 0);
    if (nul == rest.end()) {
        return std::unexpected(ReadError{});
    }
    const auto length = static_cast<std::size_t>(nul - rest.begin());
    // The extra one steps over the NUL: 41 42 00 returns two bytes and moves three.
    position += length + 1;
    return rest.first(length);
}

void VoskFileReader::set_position_from_end(std::int64_t offset) noexcept {
    const auto size = static_cast<std::int64_t>(data.size());
    std::int64_t target = 0;
    // With 100 bytes, offset -8 gives position 92, while -101 changes nothing. A positive offset
    // is accepted and leaves the position past the end, where remaining() is 0.
    if (__builtin_add_overflow(size, offset, &target) || target < 0) {
        return;
    }
    position = static_cast<std::size_t>(target);
}

void VoskFileWriter::write_u16_length_bytes(ByteView bytes) {
    // The signed type does not change the stored bytes: a count of 40,000 is written as 40 9C
    // either way.
    write_i16(static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes.size())));
    data_.insert(data_.end(), bytes.begin(), bytes.end());
}

void VoskFileWriter::write_u16_length_string(std::string_view text) {
    // The count written is that of the encoded bytes, not of the UTF-8 input. The string must stay
    // alive until the call below has copied it.
    const std::string encoded = encode_euc_kr(text);
    write_u16_length_bytes(ByteView(reinterpret_cast<const std::uint8_t*>(encoded.data()), encoded.size()));
}

} // namespace vosk_file_readers
