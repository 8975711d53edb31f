#include "vosk-file-readers/src/vfs_path.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <vector>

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

// Every step for ASCII text in one pass: slashes, upper case, then the white space trimmed from both
// ends (upper case leaves white space as it is). Paths are normalised by the thousand at start-up.
std::string normalise_ascii(std::string_view text) {
    std::string out(text.size(), '\0');
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        const bool slash = c == '/' || c == '\\';
        if (slash && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '\\')) {
            ++i;
        }
        if (slash) {
            c = '/';
        } else if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        out[end++] = c;
    }
    std::size_t begin = 0;
    while (begin < end && is_ascii_white_space(out[begin])) {
        ++begin;
    }
    while (end > begin && is_ascii_white_space(out[end - 1])) {
        --end;
    }
    out.resize(end);
    out.erase(0, begin);
    return out;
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

} // namespace

std::string normalise_path(std::string_view text) {
    if (is_ascii(text)) { // the slash step neither makes nor removes other bytes
        return normalise_ascii(text);
    }
    return to_utf8(unicode_upper(collapse_slashes(text)), true);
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
    owned_ = normalise_path(is_valid_utf8(bytes) ? native : decode_utf8(bytes));
}

} // namespace vosk_file_readers
