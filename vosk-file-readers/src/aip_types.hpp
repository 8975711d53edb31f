#pragma once

// What the AIP condition and action records share: the failure of a bad operator, selector or
// choice byte, and ranges.

#include <fmt/format.h>

namespace vosk_file_readers {

// An operator, selector or choice byte outside its accepted codes.
struct AipReadError {
    enum class Kind { InvalidValue };
    Kind kind = Kind::InvalidValue;
    friend bool operator==(const AipReadError&, const AipReadError&) = default;
};

// Both ends belong to the range.
template <class T>
struct AipRange {
    T start{};
    T end{};
    friend bool operator==(const AipRange&, const AipRange&) = default;
};

} // namespace vosk_file_readers

// `{}` gives "Invalid value"; `{:?}` gives the variant name "InvalidValue".
template <>
struct fmt::formatter<vosk_file_readers::AipReadError> {
    bool debug = false;
    constexpr auto parse(format_parse_context& ctx) {
        auto it = ctx.begin();
        if (it != ctx.end() && *it == '?') {
            debug = true;
            ++it;
        }
        return it;
    }
    auto format(const vosk_file_readers::AipReadError&, format_context& ctx) const {
        return fmt::format_to(ctx.out(), "{}", debug ? "InvalidValue" : "Invalid value");
    }
};
