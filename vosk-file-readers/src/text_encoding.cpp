/*
 * Converts UTF-8, UTF-16 and EUC-KR bytes to UTF-8, and UTF-8 back to EUC-KR. One UTF-8 state
 * machine serves validation, decoding and encoding, each passing its own callback for the code
 * points. The decoders keep a pending lead byte or surrogate between steps, and turn one still
 * pending at the end of the input into U+FFFD. Non-ASCII code points are written through
 * `append_utf8`, while replacements are often appended directly as the bytes EF BF BD.
 */
#include "vosk-file-readers/src/text_encoding.hpp"

#include <algorithm>
#include <iterator>

#include "vosk-file-readers/cp949_table.hpp"

namespace vosk_file_readers {
namespace {

constexpr char32_t replacement = 0xFFFD;

// The web's UTF-8 decoder, calling `emit` for every code point (U+FFFD for each maximal invalid
// subsequence). Returns false when any replacement was made.
template <class Emit>
bool utf8_decode(ByteView bytes, Emit&& emit) {
    // `needed` counts the continuation bytes the current sequence calls for and `seen` those
    // already read; `needed == 0` means a new character starts. For E2 82 AC, `code_point` goes
    // 0x2, 0x82, 0x20AC and is emitted once `seen` reaches 2.
    bool valid = true;
    char32_t code_point = 0;
    int needed = 0;
    int seen = 0;
    std::uint8_t lower = 0x80;
    std::uint8_t upper = 0xBF;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::uint8_t b = bytes[i];
        if (needed == 0) {
            ++i;
            if (b < 0x80) {
                emit(b);
            } else if (b >= 0xC2 && b <= 0xDF) {
                needed = 1;
                code_point = b & 0x1F;
            } else if (b >= 0xE0 && b <= 0xEF) {
                // The narrowed bounds apply to the second byte only: after E0 they refuse overlong
                // forms, after ED the surrogates. Below, F0 and F4 likewise refuse overlong forms
                // and values past U+10FFFF.
                lower = b == 0xE0 ? 0xA0 : 0x80;
                upper = b == 0xED ? 0x9F : 0xBF;
                needed = 2;
                code_point = b & 0x0F;
            } else if (b >= 0xF0 && b <= 0xF4) {
                lower = b == 0xF0 ? 0x90 : 0x80;
                upper = b == 0xF4 ? 0x8F : 0xBF;
                needed = 3;
                code_point = b & 0x07;
            } else {
                emit(replacement);
                valid = false;
            }
            continue;
        }
        if (b < lower || b > upper) {
            // The byte starts over; it is not consumed.
            code_point = 0;
            // As the byte is looked at again as a possible start, E2 41 gives U+FFFD followed by
            // "A", and the letter is not lost.
            needed = seen = 0;
            lower = 0x80;
            upper = 0xBF;
            emit(replacement);
            valid = false;
            continue;
        }
        ++i;
        lower = 0x80;
        upper = 0xBF;
        code_point = (code_point << 6) | (b & 0x3F);
        if (++seen == needed) {
            emit(code_point);
            code_point = 0;
            needed = seen = 0;
        }
    }
    // Input that ends inside a sequence gives one U+FFFD, however many of its bytes were read.
    if (needed != 0) {
        emit(replacement);
        valid = false;
    }
    return valid;
}

template <bool BigEndian>
std::string decode_utf16(ByteView bytes) {
    const auto unit_at = [&](std::size_t i) {
        return BigEndian ? (char32_t{bytes[i]} << 8 | bytes[i + 1]) : (char32_t{bytes[i + 1]} << 8 | bytes[i]);
    };
    // A leading ASCII run, the usual whole text, is written without going through code points.
    std::size_t ascii = 0;
    // The test on `2 * ascii + 1` keeps both bytes of the unit inside the input, so an odd last
    // byte is left to the main loop's end check.
    while (2 * ascii + 1 < bytes.size() && unit_at(2 * ascii) < 0x80) {
        ++ascii;
    }
    std::string out;
    // A two-byte unit becomes at most three UTF-8 bytes, and a surrogate pair turns four bytes
    // into four.
    out.reserve(bytes.size() * 3 / 2);
    out.resize(ascii);
    for (std::size_t k = 0; k < ascii; ++k) {
        out[k] = static_cast<char>(unit_at(2 * k));
    }
    char32_t lead_surrogate = 0;
    std::size_t i = 2 * ascii;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t unit =
            BigEndian ? (char32_t{bytes[i]} << 8 | bytes[i + 1]) : (char32_t{bytes[i + 1]} << 8 | bytes[i]);
        if (lead_surrogate != 0) {
            const char32_t lead = lead_surrogate;
            lead_surrogate = 0;
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                // For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                append_utf8(out, 0x10000 + ((lead - 0xD800) << 10) + (unit - 0xDC00));
                continue;
            }
            // The earlier lead had no partner. The current unit is still handled below, and may
            // itself be a new lead.
            out += "\xEF\xBF\xBD";
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            lead_surrogate = unit;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            out += "\xEF\xBF\xBD";
        } else {
            append_utf8(out, unit);
        }
    }
    // A lone lead and an odd last byte together give a single U+FFFD.
    if (lead_surrogate != 0 || i < bytes.size()) {
        out += "\xEF\xBF\xBD";
    }
    return out;
}

} // namespace

void append_utf8(std::string& out, char32_t c) {
    // Replacing these first keeps the output well-formed for any argument, and bounds the last
    // branch to four bytes.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        c = replacement;
    }
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool is_valid_utf8(ByteView bytes) noexcept {
    // ASCII runs are the common case and need no state machine.
    std::size_t i = 0;
    while (i < bytes.size() && bytes[i] < 0x80) {
        ++i;
    }
    if (i == bytes.size()) {
        return true;
    }
    // Skipping the ASCII run is sound because each ASCII byte leaves the decoder in its starting
    // state.
    return utf8_decode(bytes.subspan(i), [](char32_t) {});
}

std::string decode_utf8(ByteView bytes) {
    std::string out;
    // Enough for valid input; a malformed byte may grow to the three bytes of U+FFFD, and the
    // string then reallocates.
    out.reserve(bytes.size());
    utf8_decode(bytes, [&](char32_t c) { append_utf8(out, c); });
    return out;
}

std::string decode_utf16le(ByteView bytes) {
    return decode_utf16<false>(bytes);
}

std::string decode_utf16be(ByteView bytes) {
    return decode_utf16<true>(bytes);
}

std::string decode_euc_kr(ByteView bytes) {
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    std::uint8_t lead = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::uint8_t b = bytes[i];
        if (lead != 0) {
            char32_t code_point = 0;
            if (b >= 0x41 && b <= 0xFE) {
                // The table has 190 cells per lead byte, for second bytes 0x41 to 0xFE. B0 A1
                // reads cell 47 * 190 + 96 = 9026. A zero cell means the pair stands for no
                // character.
                code_point = cp949::decode_table[(lead - 0x81) * 190 + (b - 0x41)];
            }
            lead = 0;
            if (code_point != 0) {
                append_utf8(out, code_point);
                ++i;
            } else {
                out += "\xEF\xBF\xBD";
                // An ASCII byte after a bad lead is decoded on its own.
                if (b >= 0x80) {
                    ++i;
                }
            }
            continue;
        }
        ++i;
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else if (b >= 0x81 && b <= 0xFE) {
            // Nothing is written yet; the next byte decides. 0x80 and 0xFF cannot lead and are
            // replaced at once.
            lead = b;
        } else {
            out += "\xEF\xBF\xBD";
        }
    }
    if (lead != 0) {
        out += "\xEF\xBF\xBD";
    }
    return out;
}

std::string encode_euc_kr(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    const ByteView bytes(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size());
    utf8_decode(bytes, [&](char32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
            return;
        }
        const auto* begin = std::begin(cp949::encode_code_points);
        const auto* end = std::end(cp949::encode_code_points);
        // The search needs `encode_code_points` in ascending order. Code points past 0xFFFF skip
        // it, since the cast would cut 0x1F600 to 0xF600 and compare the wrong value.
        const auto* found = c <= 0xFFFF ? std::lower_bound(begin, end, static_cast<std::uint16_t>(c)) : end;
        if (found == end || *found != c) {
            out += "&#";
            out += std::to_string(static_cast<std::uint32_t>(c));
            out += ';';
            return;
        }
        // The two tables run in parallel: the position of the code point is also that of its
        // pointer.
        const std::uint16_t pointer = cp949::encode_pointers[found - begin];
        // Reverses the decoder's cell formula: 9026 / 190 = 47 gives B0, and the remainder 96
        // gives A1.
        out += static_cast<char>(0x81 + pointer / 190);
        out += static_cast<char>(0x41 + pointer % 190);
    });
    return out;
}

} // namespace vosk_file_readers
