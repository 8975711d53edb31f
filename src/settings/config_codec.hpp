#pragma once

// How the settings records are read from and written to a document: every record lists its fields
// once (`ConfigFields<Record>::visit`, in config_fields.hpp), and both the reader and the writer
// walk that list; a member a record keeps out of the file is counted by its `unlisted_fields`
// (checked by the test ConfigFields.every_member_of_every_settings_record_is_listed). A field is a key, the member it
// holds and how the member's value is coded
// (`Codec<T>` for the member's type unless the field names another codec). Thread-safe (no shared
// state).
//
// A codec has `decode(T& out, const TomlValue&, std::string_view path) -> Result<void>`, which sets
// `out` only when the whole value was read, and `encode(const T&) -> Result<TomlValue>`.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "src/toml/toml_decode.hpp"
#include "src/toml/toml_document.hpp"
#include "vosk-core/src/expected.hpp"

namespace vosk_client::config_codec {

// A field's key. A field that is not `written` is read but never written back.
struct Key {
    std::string_view name;
    bool required = false;
    bool written = true;
};

[[nodiscard]] constexpr Key required_key(std::string_view name) {
    return Key{name, true, true};
}
[[nodiscard]] constexpr Key read_only_key(std::string_view name) {
    return Key{name, false, false};
}

// Specialised for every record: `record_name` (for error texts) and
// `template <class Self, class Visitor> static void visit(Self& record, Visitor&& visit_field)`,
// which calls `visit_field(Key, member)` or `visit_field(Key, member, codec)` once per field in
// field order (the order of the positional form). A record written in another order also has
// `write_order`, the field positions in the order they are written.
template <class Record>
struct ConfigFields;

// A value of a type without a codec of its own is a record with a field list.
template <class Record>
struct RecordCodec;

template <class T>
struct Codec : RecordCodec<T> {};

template <>
struct Codec<bool> {
    vosk_core::Result<void> decode(bool& out, const TomlValue& value, std::string_view path) const;
    vosk_core::Result<TomlValue> encode(bool in) const;
};

template <>
struct Codec<float> {
    vosk_core::Result<void> decode(float& out, const TomlValue& value, std::string_view path) const;
    vosk_core::Result<TomlValue> encode(float in) const;
};

template <>
struct Codec<std::string> {
    vosk_core::Result<void> decode(std::string& out, const TomlValue& value, std::string_view path) const;
    vosk_core::Result<TomlValue> encode(const std::string& in) const;
};

// Unsigned ids; TOML holds integers up to 2^63 - 1 only, so larger ones fail to write.
template <>
struct Codec<std::uint64_t> {
    vosk_core::Result<void> decode(std::uint64_t& out, const TomlValue& value, std::string_view path) const;
    vosk_core::Result<TomlValue> encode(std::uint64_t in) const;
};

template <>
struct Codec<std::uint16_t> {
    vosk_core::Result<void> decode(std::uint16_t& out, const TomlValue& value, std::string_view path) const;
    vosk_core::Result<TomlValue> encode(std::uint16_t in) const;
};

// An enumeration by the exact name of its value: `names` is indexed by the value.
struct EnumCodec {
    std::span<const std::string_view> names;
    std::string_view enum_name;

    template <class E>
    vosk_core::Result<void> decode(E& out, const TomlValue& value, std::string_view path) const {
        VOSK_TRY(const std::size_t index, toml_decode::read_enum(value, names, enum_name, path));
        out = static_cast<E>(index);
        return {};
    }
    template <class E>
    vosk_core::Result<TomlValue> encode(E in) const {
        const auto index = static_cast<std::size_t>(in);
        return TomlValue{std::string(index < names.size() ? names[index] : std::string_view{})};
    }
};

// A kind tag: a string holding exactly one of `names`, indexed by the kind.
[[nodiscard]] vosk_core::Result<std::size_t> decode_tag(const TomlValue& value, std::span<const std::string_view> names,
                                                        std::string_view path);

struct TagCodec {
    std::span<const std::string_view> names;

    template <class E>
    vosk_core::Result<void> decode(E& out, const TomlValue& value, std::string_view path) const {
        VOSK_TRY(const std::size_t index, decode_tag(value, names, path));
        out = static_cast<E>(index);
        return {};
    }
    template <class E>
    vosk_core::Result<TomlValue> encode(E in) const {
        return TomlValue{std::string(names[static_cast<std::size_t>(in)])};
    }
};

// An optional value is read as its value; an absent one is left out when written (see encode_field).
template <class T>
struct Codec<std::optional<T>> {
    vosk_core::Result<void> decode(std::optional<T>& out, const TomlValue& value, std::string_view path) const {
        T read{};
        VOSK_CHECK(Codec<T>{}.decode(read, value, path));
        out = std::move(read);
        return {};
    }
};

// A list: an array, each element read at the list's own key path.
template <class T>
struct Codec<std::vector<T>> {
    vosk_core::Result<void> decode(std::vector<T>& out, const TomlValue& value, std::string_view path) const {
        VOSK_TRY(const TomlArray* array, toml_decode::read_array(value, "a sequence", path));
        std::vector<T> read;
        read.reserve(array->values.size());
        for (const TomlValue& element : array->values) {
            T item{};
            VOSK_CHECK(Codec<T>{}.decode(item, element, path));
            read.push_back(std::move(item));
        }
        out = std::move(read);
        return {};
    }
    vosk_core::Result<TomlValue> encode(const std::vector<T>& in) const {
        TomlArray array;
        array.values.reserve(in.size());
        for (const T& item : in) {
            VOSK_TRY(TomlValue element, Codec<T>{}.encode(item));
            array.values.push_back(std::move(element));
        }
        return TomlValue{std::move(array)};
    }
};

// A map from any text to a value: a table.
template <class T>
struct Codec<std::map<std::string, T>> {
    vosk_core::Result<void> decode(std::map<std::string, T>& out, const TomlValue& value, std::string_view path) const {
        const auto* table = value.get<TomlTable>();
        if (table == nullptr) {
            return std::unexpected(toml_decode::invalid_type(path, value, "a map"));
        }
        std::map<std::string, T> read;
        for (const TomlEntry& entry : table->entries) {
            VOSK_CHECK(Codec<T>{}.decode(read[entry.key], entry.value, toml_decode::join(path, entry.key)));
        }
        out = std::move(read);
        return {};
    }
    vosk_core::Result<TomlValue> encode(const std::map<std::string, T>& in) const {
        TomlTable table;
        for (const auto& [name, item] : in) {
            VOSK_TRY(TomlValue encoded, Codec<T>{}.encode(item));
            table.add(name, std::move(encoded));
        }
        return TomlValue{std::move(table)};
    }
};

// One value per name of an enumeration, indexed by it: a table with exactly those keys.
struct NamedArrayCodec {
    std::span<const std::string_view> names;

    template <class T, std::size_t N>
    vosk_core::Result<void> decode(std::array<T, N>& out, const TomlValue& value, std::string_view path) const {
        std::array<T, N> read = out;
        VOSK_CHECK(toml_decode::read_variant_map(value, names, path,
                                                 [&](std::size_t index, const TomlValue& element,
                                                     const std::string& element_path) -> vosk_core::Result<void> {
                                                     return Codec<T>{}.decode(read[index], element, element_path);
                                                 }));
        out = std::move(read);
        return {};
    }
    template <class T, std::size_t N>
    vosk_core::Result<TomlValue> encode(const std::array<T, N>& in) const {
        TomlTable table;
        for (std::size_t index = 0; index < N; ++index) {
            VOSK_TRY(TomlValue encoded, Codec<T>{}.encode(in[index]));
            table.add(std::string(names[index]), std::move(encoded));
        }
        return TomlValue{std::move(table)};
    }
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Adds `member` to `table` under `key`; an absent optional is left out.
template <class T, class FieldCodec>
vosk_core::Result<void> encode_field(TomlTable& table, const Key& key, const T& member, const FieldCodec& codec) {
    if constexpr (IsOptional<T>::value) {
        if (member.has_value()) {
            VOSK_TRY(TomlValue encoded, Codec<typename T::value_type>{}.encode(*member));
            table.add(std::string(key.name), std::move(encoded));
        }
        return {};
    } else {
        VOSK_TRY(TomlValue encoded, codec.encode(member));
        table.add(std::string(key.name), std::move(encoded));
        return {};
    }
}

// The keys of `Record`, in field order.
template <class Record>
std::vector<toml_decode::FieldInfo> field_infos() {
    std::vector<toml_decode::FieldInfo> infos;
    Record record{};
    ConfigFields<Record>::visit(record, [&](const Key& key, const auto&, const auto&...) {
        infos.push_back(toml_decode::FieldInfo{key.name, key.required});
    });
    return infos;
}

// The codec a field names, or the one of its member's type.
template <class T, class... Given>
auto field_codec(const Given&... given) {
    if constexpr (sizeof...(Given) == 0) {
        return Codec<std::remove_const_t<T>>{};
    } else {
        return (given, ...);
    }
}

// Reads the field at `position` of `record` from `value`.
template <class Record>
vosk_core::Result<void> decode_field(Record& record, std::size_t position, const TomlValue& value,
                                     const std::string& path) {
    std::size_t current = 0;
    vosk_core::Result<void> result;
    ConfigFields<Record>::visit(record, [&]<class T>(const Key&, T& member, const auto&... codec) {
        if (current++ == position) {
            result = field_codec<T>(codec...).decode(member, value, path);
        }
    });
    return result;
}

// The written fields of `record` as a table, in write order.
template <class Record>
vosk_core::Result<TomlTable> encode_fields(const Record& record) {
    std::vector<TomlTable> entries;
    vosk_core::Result<void> result;
    ConfigFields<Record>::visit(record, [&]<class T>(const Key& key, const T& member, const auto&... codec) {
        TomlTable& entry = entries.emplace_back();
        if (result && key.written) {
            result = encode_field(entry, key, member, field_codec<T>(codec...));
        }
    });
    if (!result) {
        return std::unexpected(std::move(result).error());
    }
    TomlTable table;
    auto add_entry = [&](std::size_t position) {
        for (TomlEntry& entry : entries[position].entries) {
            table.entries.push_back(std::move(entry));
        }
    };
    if constexpr (requires { ConfigFields<Record>::write_order; }) {
        for (const std::size_t position : ConfigFields<Record>::write_order) {
            add_entry(position);
        }
    } else {
        for (std::size_t position = 0; position < entries.size(); ++position) {
            add_entry(position);
        }
    }
    return table;
}

template <class Record>
struct RecordCodec {
    vosk_core::Result<void> decode(Record& out, const TomlValue& value, std::string_view path) const {
        static const std::vector<toml_decode::FieldInfo> infos = field_infos<Record>();
        Record read{};
        VOSK_CHECK(
            toml_decode::read_record(value, ConfigFields<Record>::record_name, infos, path,
                                     [&](std::size_t position, const TomlValue& field, const std::string& field_path) {
                                         return decode_field(read, position, field, field_path);
                                     }));
        out = std::move(read);
        return {};
    }
    vosk_core::Result<TomlValue> encode(const Record& in) const {
        VOSK_TRY(TomlTable table, encode_fields(in));
        return TomlValue{std::move(table)};
    }
};

} // namespace vosk_client::config_codec
