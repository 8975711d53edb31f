/*
 * Converts text byte by byte: ASCII is copied, and each higher byte is turned into a code point,
 * by table or by its own value, and appended as UTF-8.
 */
#include "vosk-network-common/src/windows_1252.hpp"

#include "vosk-file-readers/src/text_encoding.hpp"

namespace vosk_network_common {
namespace {

// Code points of bytes 0x80-0x9F; 0xA0-0xFF are Latin-1.
constexpr char16_t high_controls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

std::string decode_windows_1252(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::uint8_t b : bytes) {
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else if (b < 0xA0) {
            // Byte 0x80 takes entry 0, U+20AC, and 0x9F takes entry 31, so the index stays inside
            // the table.
            vosk_file_readers::append_utf8(out, high_controls[b - 0x80]);
        } else {
            // The byte is its own code point: 0xE9 is U+00E9 and becomes C3 A9.
            vosk_file_readers::append_utf8(out, b);
        }
    }
    return out;
}

} // namespace vosk_network_common
