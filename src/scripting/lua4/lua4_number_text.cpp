/*
 * Turns doubles into text in two styles that draw their digits from one source, fmt's shortest
 * round-trip form. The script form rewrites an exponent as plain zeros; the debug form keeps it
 * and makes whole numbers show a fraction. Both pass NaN and the infinities to one helper first,
 * so the digit handling meets finite values only.
 */
#include "src/scripting/lua4/lua4_number_text.hpp"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace vosk_client::lua4 {

namespace {

std::string non_finite(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    return value < 0 ? "-inf" : "inf";
}

} // namespace

std::string format_lua4_number(double value) {
    if (!std::isfinite(value)) {
        return non_finite(value);
    }
    // fmt gives the shortest round-trip digits, possibly with an exponent; move the point instead.
    const std::string shortest = fmt::format("{}", value);
    const std::size_t e = shortest.find('e');
    if (e == std::string::npos) {
        return shortest;
    }
    const bool negative = shortest.front() == '-';
    const std::string mantissa = shortest.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
    const long exponent = std::strtol(shortest.c_str() + e + 1, nullptr, 10);
    std::string digits;
    long int_digits = 0;
    bool seen_point = false;
    for (const char c : mantissa) {
        if (c == '.') {
            seen_point = true;
        } else {
            digits.push_back(c);
            int_digits += seen_point ? 0 : 1;
        }
    }
    // Where the point falls, counted from the first digit. 1.5e-07 has digits "15" and one integer
    // digit, so point is 1 - 7 = -6 and six zeros follow "0.", giving 0.00000015. For 1e+20 point
    // is 21, so 20 zeros follow the single digit.
    const long point = int_digits + exponent;
    const auto length = static_cast<long>(digits.size());
    std::string out = negative ? "-" : "";
    if (point <= 0) {
        out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (point >= length) {
        out += digits + std::string(static_cast<std::size_t>(point - length), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
    }
    return out;
}

std::string format_lua4_number_debug(double value) {
    if (!std::isfinite(value)) {
        return non_finite(value);
    }
    std::string text = fmt::format("{}", value);
    if (text.find_first_of(".e") == std::string::npos) {
        text += ".0";
    }
    return text;
}

} // namespace vosk_client::lua4
