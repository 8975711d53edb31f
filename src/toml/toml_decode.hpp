#pragma once

// Reading typed values out of a `TomlTable` with the settings file's rules: records as tables or
// as positional arrays, unknown keys passed over, missing keys keeping the record's defaults,
// enumeration values by exact name, and the first error ending the read. Every error names the
// key path it happened at. Thread-safe (no shared state).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "src/toml/toml_document.hpp"
#include "vosk-core/src/expected.hpp"

namespace vosk_client::toml_decode {

// "a.b" for key b below path a.
[[nodiscard]] std::string join(std::string_view path, std::string_view key);
[[nodiscard]] vosk_core::Error error_at(std::string_view path, std::string message);
[[nodiscard]] vosk_core::Error invalid_type(std::string_view path, const TomlValue& found, std::string_view expected);

[[nodiscard]] vosk_core::Result<bool> read_bool(const TomlValue& value, std::string_view path);
[[nodiscard]] vosk_core::Result<std::string> read_string(const TomlValue& value, std::string_view path);
// A float or an integer, narrowed to f32.
[[nodiscard]] vosk_core::Result<float> read_f32(const TomlValue& value, std::string_view path);
// An integer from 0 to `max`; a float, even a whole one, is an error.
[[nodiscard]] vosk_core::Result<std::uint64_t> read_unsigned(const TomlValue& value, std::uint64_t max,
                                                             std::string_view path);

// The position in `names` of the value's name: a string, or a table with one key (the name) holding
// an empty table or an empty array.
[[nodiscard]] vosk_core::Result<std::size_t> read_enum(const TomlValue& value, std::span<const std::string_view> names,
                                                       std::string_view enum_name, std::string_view path);

struct FieldInfo {
    std::string_view name;
    bool required = false;
};

// Called with a field's position in the record, its value and its key path.
using FieldReader = std::function<vosk_core::Result<void>(std::size_t, const TomlValue&, const std::string&)>;

// A record from a table (known keys in file order, others passed over) or from an array of its
// values in field order (extra values passed over). A required field that is absent fails with
// "missing field `name`"; other absent fields keep what the caller set.
[[nodiscard]] vosk_core::Result<void> read_record(const TomlValue& value, std::string_view record_name,
                                                  std::span<const FieldInfo> fields, std::string_view path,
                                                  const FieldReader& read_field);

// A table with exactly one key per name in `names`: a key that is no name fails, and so does a
// missing one, with "key not specified".
[[nodiscard]] vosk_core::Result<void> read_variant_map(const TomlValue& value, std::span<const std::string_view> names,
                                                       std::string_view path, const FieldReader& read_entry);

// The elements of an array (any other value fails).
[[nodiscard]] vosk_core::Result<const TomlArray*> read_array(const TomlValue& value, std::string_view expected,
                                                             std::string_view path);

} // namespace vosk_client::toml_decode
