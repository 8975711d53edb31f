#include "vosk-file-readers/src/vfs_path.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "vosk-file-readers/src/byte_words.hpp"
#include "vosk-file-readers/src/text_encoding.hpp"

namespace vosk_file_readers {
namespace {

// Steps 1 and 2: backslashes become slashes, then each non-overlapping pair of slashes becomes one
// in a single left-to-right pass (so "///" keeps two).
std::string collapse_slashes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool slash = text[i] == '/' || text[i] == '\\';
        if (slash && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '\\')) {
            ++i;
        }
        out += slash ? '/' : text[i];
    }
    return out;
}

bool is_ascii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

bool is_ascii_white_space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

using byte_words::byte_highs;
using byte_words::byte_ones;
using byte_words::load_word;
constexpr std::uint64_t byte_lows = 0x7F7F'7F7F'7F7F'7F7Fu;

// The high bit of each byte of `word` (all ASCII) that equals `c`.
constexpr std::uint64_t equal_bytes(std::uint64_t word, char c) noexcept {
    const std::uint64_t zero_where_equal = word ^ (byte_ones * static_cast<unsigned char>(c));
    return ~(((zero_where_equal & byte_lows) + byte_lows) | zero_where_equal) & byte_highs;
}

// Eight ASCII bytes with backslashes made slashes and lower case made upper case, with the high bit
// of each byte that is then a slash in `slashes`.
constexpr std::uint64_t normalise_word(std::uint64_t word, std::uint64_t& slashes) noexcept {
    const std::uint64_t at_least_a = word + byte_ones * (0x80u - 'a');
    const std::uint64_t past_z = word + byte_ones * (0x80u - 'z' - 1u);
    word ^= ((at_least_a & ~past_z & byte_highs) >> 2); // 0x20 clears the lower-case bit
    word ^= (equal_bytes(word, '\\') >> 7) * static_cast<unsigned char>('\\' ^ '/');
    slashes = equal_bytes(word, '/');
    return word;
}

// Every step for ASCII text: slashes, upper case, then the white space trimmed from both ends (upper
// case leaves white space as it is). Paths are normalised by the thousand at start-up, so the bytes
// go eight at a time and the rare pair of slashes is collapsed in a second pass only when one was
// seen. False when the text is not ASCII; `out` then holds nothing useful.
bool normalise_ascii(std::string_view text, PathText& out) {
    const std::size_t size = text.size();
    char* const bytes = out.reserve(size);
    bool pairs = false;
    if (size >= 8) {
        std::uint64_t high = 0;
        std::uint64_t previous_slashes = 0;
        std::uint64_t pair_bits = 0;
        const auto step = [&](std::size_t at) {
            const std::uint64_t word = load_word(text.data() + at);
            high |= word;
            std::uint64_t slashes = 0;
            const std::uint64_t normal = normalise_word(word & byte_lows, slashes);
            std::memcpy(bytes + at, &normal, 8);
            pair_bits |= slashes & ((slashes << 8) | (previous_slashes >> 56));
            previous_slashes = slashes;
        };
        std::size_t at = 0;
        for (; size - at >= 8; at += 8) {
            step(at);
        }
        if (at != size) {
            // The last eight bytes, some done already: the same bytes give the same results.
            previous_slashes <<= 8 * (at - (size - 8));
            step(size - 8);
        }
        if ((high & byte_highs) != 0) {
            return false;
        }
        pairs = pair_bits != 0;
    } else {
        for (std::size_t i = 0; i < size; ++i) {
            char c = text[i];
            if (static_cast<unsigned char>(c) >= 0x80) {
                return false;
            }
            if (c == '\\') {
                c = '/';
            } else if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
            pairs = pairs || (c == '/' && i != 0 && bytes[i - 1] == '/');
            bytes[i] = c;
        }
    }
    std::size_t end = size;
    if (pairs) {
        // One pass, left to right: each non-overlapping pair of slashes becomes one.
        end = 0;
        for (std::size_t i = 0; i < size; ++i) {
            if (bytes[i] == '/' && i + 1 < size && bytes[i + 1] == '/') {
                ++i;
            }
            bytes[end++] = bytes[i];
        }
    }
    std::size_t begin = 0;
    while (begin < end && is_ascii_white_space(bytes[begin])) {
        ++begin;
    }
    while (end > begin && is_ascii_white_space(bytes[end - 1])) {
        --end;
    }
    if (begin != 0 || end != size) {
        out.keep(begin, end - begin);
    }
    return true;
}

// Full upper-case mapping in the root locale (ß becomes SS), through ICU.
std::vector<UChar> unicode_upper(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    std::vector<UChar> utf16(text.size() + 1);
    int32_t length = 0;
    u_strFromUTF8WithSub(utf16.data(), static_cast<int32_t>(utf16.size()), &length, text.data(),
                         static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) {
        return {};
    }
    std::vector<UChar> upper(static_cast<std::size_t>(length) * 3 + 4);
    status = U_ZERO_ERROR;
    int32_t upper_length =
        u_strToUpper(upper.data(), static_cast<int32_t>(upper.size()), utf16.data(), length, "", &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        upper.resize(static_cast<std::size_t>(upper_length) + 1);
        status = U_ZERO_ERROR;
        upper_length =
            u_strToUpper(upper.data(), static_cast<int32_t>(upper.size()), utf16.data(), length, "", &status);
    }
    if (U_FAILURE(status)) {
        return {};
    }
    upper.resize(static_cast<std::size_t>(upper_length));
    return upper;
}

// Converts [begin, end) of UTF-16 text to UTF-8, trimming White_Space characters at both ends
// when asked.
std::string to_utf8(const std::vector<UChar>& text, bool trim) {
    int32_t begin = 0;
    auto end = static_cast<int32_t>(text.size());
    while (trim && begin < end) {
        UChar32 c;
        int32_t next = begin;
        U16_NEXT(text.data(), next, end, c);
        if (!u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) {
            break;
        }
        begin = next;
    }
    while (trim && end > begin) {
        UChar32 c;
        int32_t previous = end;
        U16_PREV(text.data(), begin, previous, c);
        if (!u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) {
            break;
        }
        end = previous;
    }
    std::string out;
    out.reserve(static_cast<std::size_t>(end - begin) * 3);
    for (int32_t i = begin; i < end;) {
        UChar32 c;
        U16_NEXT(text.data(), i, end, c);
        append_utf8(out, static_cast<char32_t>(c));
    }
    return out;
}

std::string normalise_unicode(std::string_view text) {
    return to_utf8(unicode_upper(collapse_slashes(text)), true);
}

} // namespace

void normalise_path_into(std::string_view text, PathText& out) {
    if (!normalise_ascii(text, out)) { // the slash step neither makes nor removes other bytes
        out = PathText(normalise_unicode(text));
    }
}

std::string normalise_path(std::string_view text) {
    PathText out;
    normalise_path_into(text, out);
    return std::string(out.view());
}

std::string to_upper_case(std::string_view text) {
    if (is_ascii(text)) {
        std::string out(text);
        for (char& c : out) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        return out;
    }
    return to_utf8(unicode_upper(text), false);
}

VfsPath::VfsPath(const std::filesystem::path& host_path) {
    const std::string& native = host_path.native();
    const ByteView bytes(reinterpret_cast<const std::uint8_t*>(native.data()), native.size());
    if (is_valid_utf8(bytes)) {
        normalise_path_into(native, owned_);
    } else {
        normalise_path_into(decode_utf8(bytes), owned_);
    }
}

} // namespace vosk_file_readers
