/*
 * Turns parsed TOML values into typed results, or into errors that name the dotted key at fault.
 * The scalar readers check the kind a value holds and convert it. The record and map readers walk
 * a container and pass each recognised element to a callback with its index and extended path, so
 * a callback can decode nested values with these same functions. No state is kept between calls:
 * the path argument alone carries the position in the document.
 */
#include "src/toml/toml_decode.hpp"

#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "vosk-core/src/overloaded.hpp"

namespace vosk_client::toml_decode {
namespace {

// The kind of a value, never its contents: a wrong-typed value may be a secret.
std::string_view kind_of(const TomlValue& value) {
    return std::visit(vosk_core::Overloaded{
                          [](bool) -> std::string_view { return "boolean"; },
                          [](std::int64_t) -> std::string_view { return "integer"; },
                          [](double) -> std::string_view { return "floating point"; },
                          [](const std::string&) -> std::string_view { return "string"; },
                          [](const TomlDateTime&) -> std::string_view { return "datetime"; },
                          [](const TomlArray&) -> std::string_view { return "sequence"; },
                          [](const TomlTable&) -> std::string_view { return "map"; },
                      },
                      value.value);
}

// Formats names for an error message: three names give "`a`, `b` or `c`", a single name has no
// separator, and an empty span gives an empty string.
std::string names_list(std::span<const std::string_view> names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            out += i + 1 == names.size() ? " or " : ", ";
        }
        fmt::format_to(std::back_inserter(out), "`{}`", names[i]);
    }
    return out;
}

// Returns the position of the first exact, case-sensitive match. The size of the span means not
// found, so callers must compare against it before using the index.
std::size_t index_of(std::span<const std::string_view> names, std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return i;
        }
    }
    return names.size();
}

// Accepts an empty table or an empty array as the payload of a variant that carries no data.
// Scalars are refused, even false or an empty string.
bool is_empty_unit(const TomlValue& value) {
    if (const auto* table = value.get<TomlTable>()) {
        return table->entries.empty();
    }
    if (const auto* array = value.get<TomlArray>()) {
        return array->values.empty();
    }
    return false;
}

} // namespace

// An empty path stands for the document root, so a top-level key gets no leading dot: "" and "b"
// give "b", while "a" and "b" give "a.b".
std::string join(std::string_view path, std::string_view key) {
    return path.empty() ? std::string(key) : fmt::format("{}.{}", path, key);
}

vosk_core::Error error_at(std::string_view path, std::string message) {
    if (path.empty()) {
        return vosk_core::Error(std::move(message));
    }
    return vosk_core::Error(fmt::format("{} for key `{}`", message, path));
}

// For an integer at `a.b` where a string was wanted, the message is "invalid type: integer,
// expected a string for key `a.b`".
vosk_core::Error invalid_type(std::string_view path, const TomlValue& found, std::string_view expected) {
    return error_at(path, fmt::format("invalid type: {}, expected {}", kind_of(found), expected));
}

vosk_core::Result<bool> read_bool(const TomlValue& value, std::string_view path) {
    if (const bool* b = value.get<bool>()) {
        return *b;
    }
    return std::unexpected(invalid_type(path, value, "a boolean"));
}

vosk_core::Result<std::string> read_string(const TomlValue& value, std::string_view path) {
    if (const std::string* s = value.get<std::string>()) {
        return *s;
    }
    return std::unexpected(invalid_type(path, value, "a string"));
}

vosk_core::Result<float> read_f32(const TomlValue& value, std::string_view path) {
    if (const double* d = value.get<double>()) {
        return static_cast<float>(*d);
    }
    // A whole number written without a decimal point is parsed as an integer, so it is accepted
    // here too. Large integers are rounded to the nearest representable float: 16777217 becomes
    // 16777216.
    if (const std::int64_t* i = value.get<std::int64_t>()) {
        return static_cast<float>(*i);
    }
    return std::unexpected(invalid_type(path, value, "f32"));
}

vosk_core::Result<std::uint64_t> read_unsigned(const TomlValue& value, std::uint64_t max, std::string_view path) {
    const std::int64_t* i = value.get<std::int64_t>();
    if (i == nullptr) {
        return std::unexpected(invalid_type(path, value, "an unsigned integer"));
    }
    // The sign is tested before the cast, since -1 would turn into the largest 64-bit value and
    // pass when `max` is that large. With a `max` of 255, 255 is accepted and 256 is refused.
    if (*i < 0 || static_cast<std::uint64_t>(*i) > max) {
        return std::unexpected(
            error_at(path, fmt::format("invalid value: integer `{}`, expected an integer from 0 to {}", *i, max)));
    }
    return static_cast<std::uint64_t>(*i);
}

// Accepts a variant either as a plain string or as a table with one key and an empty payload, so
// "A" and { A = {} } give the same result. The result is an index into `names`, so the order of
// that span decides what callers get.
vosk_core::Result<std::size_t> read_enum(const TomlValue& value, std::span<const std::string_view> names,
                                         std::string_view enum_name, std::string_view path) {
    std::string_view name;
    if (const std::string* s = value.get<std::string>()) {
        name = *s;
    } else if (const auto* table = value.get<TomlTable>()) {
        // This check also guards the `front()` calls below, which need at least one entry.
        if (table->entries.size() != 1) {
            return std::unexpected(
                error_at(path, fmt::format("wrong number of entries for enum {}: expected exactly one", enum_name)));
        }
        // The path is extended with the variant's key, so the error points at the payload and not
        // at the enum.
        if (!is_empty_unit(table->entries.front().value)) {
            return std::unexpected(
                invalid_type(join(path, table->entries.front().key), table->entries.front().value, "unit variant"));
        }
        name = table->entries.front().key;
    } else {
        return std::unexpected(invalid_type(path, value, fmt::format("string or table for enum {}", enum_name)));
    }
    const std::size_t index = index_of(names, name);
    if (index == names.size()) {
        return std::unexpected(
            error_at(path, fmt::format("unknown variant `{}`, expected one of {}", name, names_list(names))));
    }
    return index;
}

// Reads a record from a table, matching fields by key, or from an array, matching them by position
// in `fields`. The callback gets the field's index in both cases, so it need not know which form
// was used. Reordering `fields` changes the meaning of the array form and the indices the callback
// receives.
vosk_core::Result<void> read_record(const TomlValue& value, std::string_view record_name,
                                    std::span<const FieldInfo> fields, std::string_view path,
                                    const FieldReader& read_field) {
    std::vector<bool> seen(fields.size(), false);
    if (const auto* table = value.get<TomlTable>()) {
        for (const TomlEntry& entry : table->entries) {
            std::size_t index = 0;
            while (index < fields.size() && fields[index].name != entry.key) {
                ++index;
            }
            // Unknown keys are skipped without an error, unlike in `read_variant_map`.
            if (index == fields.size()) {
                continue;
            }
            VOSK_CHECK(read_field(index, entry.value, join(path, entry.key)));
            seen[index] = true;
        }
    } else if (const auto* array = value.get<TomlArray>()) {
        // Elements beyond the last field are ignored, and a short array is allowed if the fields
        // it leaves out are optional. With three fields and two elements, two are read and the
        // loop below checks the third.
        const std::size_t count = std::min(array->values.size(), fields.size());
        for (std::size_t index = 0; index < count; ++index) {
            VOSK_CHECK(read_field(index, array->values[index], join(path, fields[index].name)));
            seen[index] = true;
        }
        for (std::size_t index = count; index < fields.size(); ++index) {
            if (fields[index].required) {
                return std::unexpected(
                    error_at(path, fmt::format("invalid length {}, expected struct {} with {} elements",
                                               array->values.size(), record_name, fields.size())));
            }
        }
    } else {
        return std::unexpected(invalid_type(path, value, fmt::format("struct {}", record_name)));
    }
    // This matters for the table form, as the array branch has already rejected absent required
    // fields. The first one missing in `fields` order is reported.
    for (std::size_t index = 0; index < fields.size(); ++index) {
        if (fields[index].required && !seen[index]) {
            return std::unexpected(error_at(path, fmt::format("missing field `{}`", fields[index].name)));
        }
    }
    return {};
}

// Reads a map that must have an entry for each of `names` and no other keys. Callers can therefore
// fill one slot per variant and rely on the set being complete on success.
vosk_core::Result<void> read_variant_map(const TomlValue& value, std::span<const std::string_view> names,
                                         std::string_view path, const FieldReader& read_entry) {
    const auto* table = value.get<TomlTable>();
    if (table == nullptr) {
        return std::unexpected(invalid_type(path, value, "a map"));
    }
    std::vector<bool> seen(names.size(), false);
    for (const TomlEntry& entry : table->entries) {
        const std::size_t index = index_of(names, entry.key);
        if (index == names.size()) {
            return std::unexpected(
                error_at(path, fmt::format("unknown variant `{}`, expected one of {}", entry.key, names_list(names))));
        }
        // Entries are handed over in the table's order, not that of `names`, so the callback must
        // place values by index.
        VOSK_CHECK(read_entry(index, entry.value, join(path, entry.key)));
        seen[index] = true;
    }
    // Completeness can be judged only after the whole table is read. The error carries the path of
    // the map, not the absent name.
    for (bool present : seen) {
        if (!present) {
            return std::unexpected(error_at(path, "key not specified"));
        }
    }
    return {};
}

// On success the pointer refers to the array inside `value`, without a copy, so it must not
// outlive `value`. The caller supplies `expected` because only it knows what the array stands for.
vosk_core::Result<const TomlArray*> read_array(const TomlValue& value, std::string_view expected,
                                               std::string_view path) {
    if (const auto* array = value.get<TomlArray>()) {
        return array;
    }
    return std::unexpected(invalid_type(path, value, expected));
}

} // namespace vosk_client::toml_decode
