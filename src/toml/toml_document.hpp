#pragma once

// A TOML document as plain values, with every table's entries in file order (toml++ keeps them
// sorted by key, which loses the order the settings reader reports errors in and the writer's
// layout). The reader builds it from toml++; the writer builds it from the settings records.
// Plain values; no invariants beyond those of TOML itself.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vosk_client {

struct TomlValue;

struct TomlEntry;

// Entries in file order (reading) or in the order they are to be written.
struct TomlTable {
    std::vector<TomlEntry> entries;

    [[nodiscard]] const TomlValue* find(std::string_view key) const noexcept;
    void add(std::string key, TomlValue value);
};

struct TomlArray {
    std::vector<TomlValue> values;
};

// Dates and times are read as their text; nothing in the settings uses them.
struct TomlDateTime {
    std::string text;
};

struct TomlValue {
    std::variant<bool, std::int64_t, double, std::string, TomlDateTime, TomlArray, TomlTable> value;

    template <class T>
    [[nodiscard]] const T* get() const noexcept {
        return std::get_if<T>(&value);
    }
};

struct TomlEntry {
    std::string key;
    TomlValue value;
};

inline const TomlValue* TomlTable::find(std::string_view key) const noexcept {
    for (const TomlEntry& entry : entries) {
        if (entry.key == key) {
            return &entry.value;
        }
    }
    return nullptr;
}

inline void TomlTable::add(std::string key, TomlValue value) {
    entries.push_back(TomlEntry{std::move(key), std::move(value)});
}

} // namespace vosk_client
