/*
 * Finds typed text inside names by folding both to UTF-16 and searching one in the other. The
 * constructor folds the text once and, if it is plain ASCII, also keeps a lower-case copy, so that
 * matches() can compare ASCII names byte by byte and converts only the others. valid_utf8 works
 * apart from the filter and repairs text for display.
 */
#include "src/ui/debug/debug_list_filter.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace vosk_client {

namespace {

// The case-folded UTF-16 form of `text`; invalid sequences become U+FFFD.
std::u16string fold(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // UTF-8 never gives more UTF-16 units than it has bytes, so one unit per byte plus the
    // terminator is enough.
    std::u16string utf16(text.size() + 1, u'\0');
    u_strFromUTF8WithSub(utf16.data(), static_cast<int32_t>(utf16.size()), &length, text.data(),
                         static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) {
        return {};
    }
    utf16.resize(static_cast<std::size_t>(length));
    // Full folding may grow the text (ß folds to ss): retry once with the size ICU asks for.
    std::u16string folded(utf16.size() * 3 + 1, u'\0');
    status = U_ZERO_ERROR;
    length = u_strFoldCase(folded.data(), static_cast<int32_t>(folded.size()), utf16.data(),
                           static_cast<int32_t>(utf16.size()), U_FOLD_CASE_DEFAULT, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        folded.assign(static_cast<std::size_t>(length) + 1, u'\0');
        // ICU calls return at once when the status already holds an error, so the overflow has to
        // be cleared before the second call.
        status = U_ZERO_ERROR;
        length = u_strFoldCase(folded.data(), static_cast<int32_t>(folded.size()), utf16.data(),
                               static_cast<int32_t>(utf16.size()), U_FOLD_CASE_DEFAULT, &status);
    }
    if (U_FAILURE(status)) {
        return {};
    }
    folded.resize(static_cast<std::size_t>(length));
    return folded;
}

bool is_ascii(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

DebugListFilter::DebugListFilter(std::string_view text) : folded_(fold(text)) {
    if (is_ascii(text)) {
        std::string lower(text);
        std::ranges::transform(lower, lower.begin(), ascii_lower);
        ascii_lower_ = std::move(lower);
    }
}

bool DebugListFilter::matches(std::string_view name) const {
    if (folded_.empty()) {
        return true;
    }
    // Some non-ASCII letters fold to ASCII ones (the Kelvin sign to k), so only an ASCII filter
    // may take the short way.
    if (ascii_lower_ && is_ascii(name)) {
        // Only the name is lowered here, as the constructor has lowered the text: "SWO" is kept as
        // "swo" and found in "Sword".
        return !std::ranges::search(name, *ascii_lower_, [](char a, char b) { return ascii_lower(a) == b; }).empty();
    }
    return fold(name).find(folded_) != std::u16string::npos;
}

std::string valid_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        const int32_t start = i;
        UChar32 c = 0;
        // U8_NEXT moves i past what it read and makes c negative for an invalid sequence, so start
        // to i spans exactly one character or one bad sequence.
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {
            out += "\xEF\xBF\xBD";
        } else {
            out.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
        }
    }
    return out;
}

} // namespace vosk_client
