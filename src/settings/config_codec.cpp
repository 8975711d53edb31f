/*
 * Converts single TOML values to and from bool, float, string and unsigned integers, and turns a
 * kind tag into its index. Decoding hands the type and range checks to the toml_decode readers,
 * with the key path for their error texts, and encoding wraps the value in a TomlValue. The list,
 * map and record codecs in the header reach these for their innermost values and pass a failure
 * straight up.
 */
#include "src/settings/config_codec.hpp"

#include <limits>

#include <fmt/format.h>

namespace vosk_client::config_codec {

using vosk_core::Result;

Result<void> Codec<bool>::decode(bool& out, const TomlValue& value, std::string_view path) const {
    VOSK_TRY(out, toml_decode::read_bool(value, path));
    return {};
}

Result<TomlValue> Codec<bool>::encode(bool in) const {
    return TomlValue{in};
}

Result<void> Codec<float>::decode(float& out, const TomlValue& value, std::string_view path) const {
    VOSK_TRY(out, toml_decode::read_f32(value, path));
    return {};
}

Result<TomlValue> Codec<float>::encode(float in) const {
    // TOML floats are doubles, and widening is exact: 0.1f is stored as 0.10000000149011612, which
    // narrows back to the same float.
    return TomlValue{static_cast<double>(in)};
}

Result<void> Codec<std::string>::decode(std::string& out, const TomlValue& value, std::string_view path) const {
    VOSK_TRY(out, toml_decode::read_string(value, path));
    return {};
}

Result<TomlValue> Codec<std::string>::encode(const std::string& in) const {
    return TomlValue{in};
}

Result<void> Codec<std::uint64_t>::decode(std::uint64_t& out, const TomlValue& value, std::string_view path) const {
    VOSK_TRY(out, toml_decode::read_unsigned(value, std::numeric_limits<std::uint64_t>::max(), path));
    return {};
}

Result<TomlValue> Codec<std::uint64_t>::encode(std::uint64_t in) const {
    // Must come before the cast, which would turn 2^63 into -2^63; 2^63 - 1 still passes.
    if (in > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::unexpected(vosk_core::Error("u64 value was too large"));
    }
    return TomlValue{static_cast<std::int64_t>(in)};
}

Result<void> Codec<std::uint16_t>::decode(std::uint16_t& out, const TomlValue& value, std::string_view path) const {
    // Read at 64 bits with 65535 as the limit, so the narrowing cast below relies on the reader
    // having refused anything larger.
    VOSK_TRY(const std::uint64_t read,
             toml_decode::read_unsigned(value, std::numeric_limits<std::uint16_t>::max(), path));
    out = static_cast<std::uint16_t>(read);
    return {};
}

Result<TomlValue> Codec<std::uint16_t>::encode(std::uint16_t in) const {
    return TomlValue{std::int64_t{in}};
}

// The match is exact and case-sensitive, and callers cast the index to an enum, so `names` must
// follow the enum's values. With {"window", "fullscreen"}, "fullscreen" gives 1 and "Window"
// fails.
Result<std::size_t> decode_tag(const TomlValue& value, std::span<const std::string_view> names, std::string_view path) {
    VOSK_TRY(const std::string tag, toml_decode::read_string(value, path));
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == tag) {
            return i;
        }
    }
    std::string expected;
    for (std::string_view name : names) {
        expected += fmt::format("{}`{}`", expected.empty() ? "" : ", ", name);
    }
    return std::unexpected(
        toml_decode::error_at(path, fmt::format("unknown variant `{}`, expected one of {}", tag, expected)));
}

} // namespace vosk_client::config_codec
