/*
 * Collects keys and texts, then writes an STL table with patched offsets: kind, keys with their
 * indexes, a slot per language, the shared empty record, then for each language its offset table
 * followed by its records. Offsets count from the start of the output, so nothing may be put ahead
 * of the kind afterwards.
 */
#include "testing/files/stl_writer.hpp"

#include <algorithm>

namespace vosk_testing_files {

// Duplicates are not merged: adding the same key twice gives two entries.
std::size_t StlTable::add_key(std::string_view key) {
    keys.emplace_back(key);
    return keys.size() - 1;
}

StlTable& StlTable::set(std::size_t language, std::size_t entry, StlEntryTexts texts) {
    language_count = std::max(language_count, language + 1);
    entries.insert_or_assign({language, entry}, std::move(texts));
    return *this;
}

StlTable& StlTable::add(std::string_view key, std::size_t language, StlEntryTexts texts) {
    return set(language, add_key(key), std::move(texts));
}

namespace {

// Fixes how many strings a record has; an unknown kind gets 1. The result must not exceed the four
// texts write_entry can index.
std::size_t strings_of(std::string_view kind) {
    return kind == "QEST01" ? 4 : kind == "ITST01" ? 2 : 1;
}

void write_entry(ByteWriter& w, const StlEntryTexts& e, std::size_t strings) {
    const std::string* texts[] = {&e.text, &e.comment, &e.quest1, &e.quest2};
    for (std::size_t s = 0; s < strings; ++s) {
        w.variable_string(*texts[s]);
    }
}

} // namespace

Bytes write_stl(const StlTable& table, const StlWriteOptions& options) {
    const std::size_t strings = strings_of(table.kind);
    ByteWriter w;
    w.variable_string(table.kind);
    w.u32(options.key_count.value_or(static_cast<std::uint32_t>(table.keys.size())));
    for (std::size_t i = 0; i < table.keys.size(); ++i) {
        w.variable_string(table.keys[i]).u32(static_cast<std::uint32_t>(i));
    }
    w.u32(options.language_count.value_or(static_cast<std::uint32_t>(table.language_count)));
    const std::size_t language_slots = w.size();
    w.zeros(4 * table.language_count);

    // Written before the offset tables, so its position is known when an absent entry needs it.
    const auto empty_entry = static_cast<std::uint32_t>(w.size());
    write_entry(w, StlEntryTexts{}, strings);

    for (std::size_t j = 0; j < table.language_count; ++j) {
        const std::size_t offsets = w.size();
        w.patch_u32(language_slots + 4 * j, static_cast<std::uint32_t>(offsets));
        w.zeros(4 * table.keys.size());
        for (std::size_t i = 0; i < table.keys.size(); ++i) {
            // The lookup runs over the keys, so an entry set beyond the last key is not written.
            const auto found = table.entries.find({j, i});
            if (found == table.entries.end()) {
                w.patch_u32(offsets + 4 * i, empty_entry);
            } else {
                w.patch_u32(offsets + 4 * i, static_cast<std::uint32_t>(w.size()));
                write_entry(w, found->second, strings);
            }
        }
    }
    return w.take();
}

} // namespace vosk_testing_files
