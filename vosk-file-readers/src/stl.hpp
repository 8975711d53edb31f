#pragma once

// STL string tables: a list of string keys and, per language, one entry per key holding one
// ("NRST01"), two ("ITST01") or four ("QEST01") UTF-8 texts. Languages are addressed by their
// index in the file, entries by their key's index.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/reader.hpp"
#include "vosk-file-readers/src/stl_key_index.hpp"

namespace vosk_file_readers {

struct StlReadOptions {
    // When present, only these languages are read; the others keep four empty lists.
    std::optional<std::vector<std::size_t>> language_filter{};
};

// One text within `StlFile::text_data`.
struct StlString {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    friend bool operator==(const StlString&, const StlString&) = default;
};

// Each list is indexed by entry index; the lists a table's kind does not fill, and every list of
// a language left out by the filter, are empty.
struct StlLanguage {
    std::vector<StlString> text;
    std::vector<StlString> comment;
    std::vector<StlString> quest1;
    std::vector<StlString> quest2;
    friend bool operator==(const StlLanguage&, const StlLanguage&) = default;
};

struct StlQuestEntry {
    std::string_view text;
    std::string_view comment;
    std::string_view quest1;
    std::string_view quest2;
    friend bool operator==(const StlQuestEntry&, const StlQuestEntry&) = default;
};

// A whole table, immutable after `read`. The getters never fail, never allocate, return texts
// borrowed from the table and may be called from any number of threads at once.
struct StlFile {
    using ReadOptions = StlReadOptions;

    std::string text_data;
    StlKeyIndex key_index;
    std::vector<StlLanguage> languages;

    [[nodiscard]] static vosk_core::Result<StlFile> read(VoskFileReader& reader, const StlReadOptions& options);

    // The getters by entry and `lookup_key` are inline: the databases call them once or twice for every
    // row they build.
    [[nodiscard]] std::optional<std::uint32_t> lookup_key(std::string_view key) const { return key_index.find(key); }
    // The same, trying `guess` first (see StlKeyIndex::find).
    [[nodiscard]] std::optional<std::uint32_t> lookup_key(std::string_view key, std::uint32_t guess) const {
        return key_index.find(key, guess);
    }
    // Every key text, in no particular order.
    [[nodiscard]] auto keys() const { return key_index.keys(); }

    [[nodiscard]] std::optional<std::string_view> get_text_string(std::size_t language, std::string_view key) const;
    [[nodiscard]] std::optional<std::string_view> get_comment_string(std::size_t language, std::string_view key) const;
    [[nodiscard]] std::optional<std::string_view> get_quest1_string(std::size_t language, std::string_view key) const;
    [[nodiscard]] std::optional<std::string_view> get_quest2_string(std::size_t language, std::string_view key) const;

    [[nodiscard]] std::optional<std::string_view> get_normal_entry(std::size_t language, std::size_t entry) const {
        if (language >= languages.size() || entry >= languages[language].text.size()) {
            return std::nullopt;
        }
        return text_of(languages[language].text[entry]);
    }
    // (text, comment).
    [[nodiscard]] std::optional<std::pair<std::string_view, std::string_view>> get_item_entry(std::size_t language,
                                                                                              std::size_t entry) const {
        if (language >= languages.size()) {
            return std::nullopt;
        }
        const StlLanguage& l = languages[language];
        if (entry >= l.text.size() || entry >= l.comment.size()) {
            return std::nullopt;
        }
        return std::pair{text_of(l.text[entry]), text_of(l.comment[entry])};
    }
    [[nodiscard]] std::optional<StlQuestEntry> get_quest_entry(std::size_t language, std::size_t entry) const {
        if (language >= languages.size()) {
            return std::nullopt;
        }
        const StlLanguage& l = languages[language];
        if (entry >= l.text.size() || entry >= l.comment.size() || entry >= l.quest1.size() ||
            entry >= l.quest2.size()) {
            return std::nullopt;
        }
        return StlQuestEntry{text_of(l.text[entry]), text_of(l.comment[entry]), text_of(l.quest1[entry]),
                             text_of(l.quest2[entry])};
    }

    friend bool operator==(const StlFile&, const StlFile&) = default;

private:
    [[nodiscard]] std::optional<std::string_view> get_by_key(std::size_t language, std::string_view key,
                                                             std::vector<StlString> StlLanguage::*list) const;
    // Empty for a text outside `text_data`, so that the getters stay safe on any table.
    [[nodiscard]] std::string_view text_of(StlString s) const noexcept {
        if (s.offset > text_data.size() || s.length > text_data.size() - s.offset) {
            return {};
        }
        return {text_data.data() + s.offset, s.length};
    }
};

} // namespace vosk_file_readers
