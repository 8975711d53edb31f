/*
 * Turns the text of a layout number into a float, or into nothing when the text breaks the rule.
 * The sign is taken off first, the words are tried next, and then the digits are walked by hand to
 * check the form. Only a text of the right form reaches std::from_chars, whose range error is
 * turned into infinity or zero.
 */
#include "src/ui/widgets/layout_number.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

namespace vosk_client {

namespace {

// Folds the ASCII capitals of `a` alone, so `b` must already be in lower case.
bool iequals(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char c = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (c != b[i]) {
            return false;
        }
    }
    return true;
}

// Moves `i` past the digits it counts, so the caller goes on at the first character that is not a
// digit.
std::size_t count_digits(std::string_view text, std::size_t& i) noexcept {
    const std::size_t begin = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
    }
    return i - begin;
}

// The value of a text that matched the rule but lies outside the float range: infinity when its
// decimal magnitude is above 1, else zero.
float out_of_range(std::string_view mantissa, long exponent, bool negative) noexcept {
    const std::size_t first = mantissa.find_first_not_of("0.");
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    // Counts the decimal places before the point, negative for zeros after it: "123.4" gives 3,
    // and "0.001" gives 1 - 4 + 1 = -2. With its exponent, "1e39" gives 1 + 39 = 40 and so
    // infinity, while "1e-50" gives -49 and so zero.
    const long magnitude = (first == std::string_view::npos)
                               ? -1
                               : static_cast<long>(point) - static_cast<long>(first) + (first > point ? 1 : 0);
    const float value = (magnitude + exponent > 0) ? std::numeric_limits<float>::infinity() : 0.0f;
    return negative ? -value : value;
}

} // namespace

std::optional<float> parse_layout_number(std::string_view text) noexcept {
    const bool negative = !text.empty() && text.front() == '-';
    std::string_view body = text;
    // std::from_chars takes no leading plus, so the sign is cut off here and applied to the result
    // at the end.
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        body.remove_prefix(1);
    }
    if (iequals(body, "inf") || iequals(body, "infinity")) {
        return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    }
    if (iequals(body, "nan")) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    std::size_t i = 0;
    std::size_t digits = count_digits(body, i);
    if (i < body.size() && body[i] == '.') {
        ++i;
        digits += count_digits(body, i);
    }
    if (digits == 0) {
        return std::nullopt;
    }
    const std::string_view mantissa = body.substr(0, i);
    long exponent = 0;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        const bool negative_exponent = i < body.size() && body[i] == '-';
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
            ++i;
        }
        const std::size_t begin = i;
        // Refuses "1e" and "1e+", where std::from_chars would accept the "1" and stop before the
        // letter.
        if (count_digits(body, i) == 0) {
            return std::nullopt;
        }
        std::string_view exponent_digits = body.substr(begin, i - begin);
        exponent_digits.remove_prefix(std::min(exponent_digits.find_first_not_of('0'), exponent_digits.size()));
        exponent = 1'000'000'000; // past any float, when longer than nine digits
        // Nine digits fit a 32-bit long. Leading zeros are already gone, so "e0000000005" still
        // reads as 5.
        if (exponent_digits.size() <= 9) {
            (void)std::from_chars(exponent_digits.data(), exponent_digits.data() + exponent_digits.size(), exponent);
        }
        exponent = negative_exponent ? -exponent : exponent;
    }
    if (i != body.size()) {
        return std::nullopt;
    }
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    // std::from_chars reports too large and too small with the same error and leaves `value`
    // alone, so the digits must tell which it was.
    if (ec == std::errc::result_out_of_range) {
        return out_of_range(mantissa, exponent, negative);
    }
    if (ec != std::errc{} || end != body.data() + body.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

} // namespace vosk_client
