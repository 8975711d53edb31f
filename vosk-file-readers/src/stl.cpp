#include "vosk-file-readers/src/stl.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

namespace vosk_file_readers {

namespace {

using vosk_core::Error;
using vosk_core::Result;

std::unexpected<Error> end_of_stl_file() {
    return std::unexpected(Error(ReadError{}));
}

// Texts per entry for a kind, or 0 for an unknown kind.
std::size_t strings_per_entry(std::string_view kind) {
    if (kind == "NRST01") {
        return 1;
    }
    if (kind == "ITST01") {
        return 2;
    }
    return kind == "QEST01" ? 4 : 0;
}

// Where `bytes` stop being UTF-8, as the table's error message: the offending sequence's length
// (how many bytes up to the first one that cannot continue it), or "incomplete" when the bytes
// end inside a sequence. None for valid text.
std::optional<Error> utf8_error(ByteView bytes) {
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        const std::uint8_t first = bytes[i];
        if (first < 0x80) {
            ++i;
            continue;
        }
        const std::size_t width = first >= 0xC2 && first <= 0xDF   ? 2
                                  : first >= 0xE0 && first <= 0xEF ? 3
                                  : first >= 0xF0 && first <= 0xF4 ? 4
                                                                   : 0;
        auto invalid = [&](std::size_t length) {
            return Error(fmt::format("invalid utf-8 sequence of {} bytes from index {}", length, i));
        };
        if (width == 0) {
            return invalid(1);
        }
        if (i + 1 >= n) {
            return Error(fmt::format("incomplete utf-8 byte sequence from index {}", i));
        }
        // The second byte's range depends on the first (no overlong forms, surrogates or values
        // past U+10FFFF); later bytes are plain continuation bytes.
        const std::uint8_t second = bytes[i + 1];
        const std::uint8_t low = first == 0xE0 ? 0xA0 : first == 0xF0 ? 0x90 : 0x80;
        const std::uint8_t high = first == 0xED ? 0x9F : first == 0xF4 ? 0x8F : 0xBF;
        if (second < low || second > high) {
            return invalid(1);
        }
        for (std::size_t k = 2; k < width; ++k) {
            if (i + k >= n) {
                return Error(fmt::format("incomplete utf-8 byte sequence from index {}", i));
            }
            if ((bytes[i + k] & 0xC0) != 0x80) {
                return invalid(k);
            }
        }
        i += width;
    }
    return std::nullopt;
}

// Reads the texts of entries, sharing the text of an entry offset read before: entries that
// point at the same bytes are stored once, and the text never outgrows the file. The offsets seen
// are kept in an open-addressing table, so that remembering one costs no allocation of its own.
class EntryReader {
public:
    EntryReader(VoskFileReader& reader, std::string& text_data, std::size_t strings, std::size_t entries)
        : reader_(reader), text_data_(text_data), strings_(strings) {
        slots_.assign(slot_count_for(entries), Slot{});
        refs_.reserve(entries);
    }

    Result<std::array<StlString, 4>> read(std::uint32_t entry_offset) {
        Slot* slot = find(entry_offset);
        if (slot->used) {
            return refs_[slot->refs];
        }
        reader_.position = entry_offset;
        std::array<StlString, 4> refs{};
        for (std::size_t s = 0; s < strings_; ++s) {
            VOSK_TRY(const ByteView bytes, reader_.read_variable_length_bytes());
            if (!is_ascii(bytes)) {
                if (auto error = utf8_error(bytes)) {
                    return std::unexpected(std::move(*error));
                }
            }
            if (bytes.size() > reader_.data.size() - text_data_.size()) {
                return end_of_stl_file();
            }
            refs[s] =
                StlString{static_cast<std::uint32_t>(text_data_.size()), static_cast<std::uint32_t>(bytes.size())};
            text_data_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
        if (2 * (refs_.size() + 1) > slots_.size()) {
            grow();
            slot = find(entry_offset);
        }
        *slot = Slot{entry_offset, true, static_cast<std::uint32_t>(refs_.size())};
        refs_.push_back(refs);
        return refs;
    }

private:
    struct Slot {
        std::uint32_t offset = 0;
        bool used = false;
        std::uint32_t refs = 0; // index in `refs_`
    };

    static std::size_t slot_count_for(std::size_t entries) noexcept {
        std::size_t slots = 16;
        while (slots < 2 * entries) {
            slots *= 2;
        }
        return slots;
    }

    static bool is_ascii(ByteView bytes) noexcept {
        std::uint8_t seen = 0;
        for (const std::uint8_t b : bytes) {
            seen |= b;
        }
        return (seen & 0x80u) == 0;
    }

    Slot* find(std::uint32_t offset) noexcept {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = (offset * 0x9E3779B1u) & mask;
        while (slots_[at].used && slots_[at].offset != offset) {
            at = (at + 1) & mask;
        }
        return &slots_[at];
    }

    // Only when the file has more entries than one language's keys (several languages read).
    void grow() {
        const std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slots_.size() * 2));
        for (const Slot& slot : old) {
            if (slot.used) {
                *find(slot.offset) = slot;
            }
        }
    }

    VoskFileReader& reader_;
    std::string& text_data_;
    std::size_t strings_;
    std::vector<Slot> slots_;
    std::vector<std::array<StlString, 4>> refs_;
};

// Text that decoding would give back unchanged: ASCII without NUL.
bool is_plain_key(ByteView bytes) noexcept {
    for (const std::uint8_t b : bytes) {
        if (b == 0 || b >= 0x80) {
            return false;
        }
    }
    return true;
}

bool wanted(const StlReadOptions& options, std::size_t language) {
    return !options.language_filter || std::find(options.language_filter->begin(), options.language_filter->end(),
                                                 language) != options.language_filter->end();
}

} // namespace

Result<StlFile> StlFile::read(VoskFileReader& reader, const StlReadOptions& options) {
    VOSK_TRY(const ByteView kind_bytes, reader.read_variable_length_bytes());
    const std::string kind = reader::decode_string(kind_bytes, false);
    const std::size_t strings = strings_per_entry(kind);
    if (strings == 0) {
        return std::unexpected(Error(fmt::format("Invalid STL type: {}", kind)));
    }

    // A key record is at least five bytes (length byte and key number); an offset four.
    VOSK_TRY(const std::uint32_t key_count, reader.read_u32());
    if (key_count > reader.remaining() / 5u) {
        return end_of_stl_file();
    }
    StlFile file;
    // The keys are ASCII names: they are taken as they stand, and only another text is decoded.
    // Their bytes are counted first, so that the index takes what the keys need and no more.
    std::size_t key_bytes = 0;
    {
        VoskFileReader counting = reader;
        for (std::uint32_t i = 0; i < key_count; ++i) {
            const auto key = counting.read_variable_length_bytes();
            if (!key || !counting.read_u32()) {
                break; // the reading below reports it
            }
            key_bytes += key->size();
        }
    }
    file.key_index.reserve(key_count, key_bytes);
    for (std::uint32_t i = 0; i < key_count; ++i) {
        VOSK_TRY(const ByteView key, reader.read_variable_length_bytes());
        VOSK_CHECK(reader.read_u32());
        if (is_plain_key(key)) {
            file.key_index.insert_or_assign(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()), i);
        } else {
            file.key_index.insert_or_assign(reader::decode_string(key, false), i);
        }
    }

    VOSK_TRY(const std::uint32_t language_count, reader.read_u32());
    if (language_count > reader.remaining() / 4u) {
        return end_of_stl_file();
    }
    file.languages.reserve(language_count);
    // Each language read needs its own table of key_count offsets: languages sharing one table
    // cannot multiply the lists beyond what the file could hold.
    std::size_t offset_slots = reader.data.size() / 4u;
    EntryReader entries(reader, file.text_data, strings, key_count);
    for (std::size_t j = 0; j < language_count; ++j) {
        VOSK_TRY(const std::uint32_t table_offset, reader.read_u32());
        const std::size_t next_slot = reader.position;
        StlLanguage language;
        // With no keys there is no offset table to read, whatever the offset holds.
        if (wanted(options, j) && key_count != 0) {
            if (key_count > offset_slots || table_offset > reader.data.size() ||
                key_count > (reader.data.size() - table_offset) / 4u) {
                return end_of_stl_file();
            }
            offset_slots -= key_count;
            language.text.reserve(key_count);
            language.comment.reserve(strings >= 2 ? key_count : 0u);
            language.quest1.reserve(strings == 4 ? key_count : 0u);
            language.quest2.reserve(strings == 4 ? key_count : 0u);
            for (std::size_t i = 0; i < key_count; ++i) {
                reader.position = table_offset + 4u * i;
                VOSK_TRY(const std::uint32_t entry_offset, reader.read_u32());
                VOSK_TRY(const auto refs, entries.read(entry_offset));
                language.text.push_back(refs[0]);
                if (strings >= 2) {
                    language.comment.push_back(refs[1]);
                }
                if (strings == 4) {
                    language.quest1.push_back(refs[2]);
                    language.quest2.push_back(refs[3]);
                }
            }
        }
        file.languages.push_back(std::move(language));
        reader.position = next_slot;
    }
    return file;
}

std::string_view StlFile::text_of(StlString s) const noexcept {
    if (s.offset > text_data.size() || s.length > text_data.size() - s.offset) {
        return {};
    }
    return std::string_view(text_data).substr(s.offset, s.length);
}

std::optional<std::uint32_t> StlFile::lookup_key(std::string_view key) const {
    return key_index.find(key);
}

std::optional<std::string_view> StlFile::get_by_key(std::size_t language, std::string_view key,
                                                    std::vector<StlString> StlLanguage::*list) const {
    if (language >= languages.size() || key_index.empty()) {
        return std::nullopt;
    }
    const auto entry = lookup_key(key);
    const std::vector<StlString>& strings = languages[language].*list;
    if (!entry || *entry >= strings.size()) {
        return std::nullopt;
    }
    return text_of(strings[*entry]);
}

std::optional<std::string_view> StlFile::get_text_string(std::size_t language, std::string_view key) const {
    return get_by_key(language, key, &StlLanguage::text);
}

std::optional<std::string_view> StlFile::get_comment_string(std::size_t language, std::string_view key) const {
    return get_by_key(language, key, &StlLanguage::comment);
}

std::optional<std::string_view> StlFile::get_quest1_string(std::size_t language, std::string_view key) const {
    return get_by_key(language, key, &StlLanguage::quest1);
}

std::optional<std::string_view> StlFile::get_quest2_string(std::size_t language, std::string_view key) const {
    return get_by_key(language, key, &StlLanguage::quest2);
}

std::optional<std::string_view> StlFile::get_normal_entry(std::size_t language, std::size_t entry) const {
    if (language >= languages.size() || entry >= languages[language].text.size()) {
        return std::nullopt;
    }
    return text_of(languages[language].text[entry]);
}

std::optional<std::pair<std::string_view, std::string_view>> StlFile::get_item_entry(std::size_t language,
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

std::optional<StlQuestEntry> StlFile::get_quest_entry(std::size_t language, std::size_t entry) const {
    if (language >= languages.size()) {
        return std::nullopt;
    }
    const StlLanguage& l = languages[language];
    if (entry >= l.text.size() || entry >= l.comment.size() || entry >= l.quest1.size() || entry >= l.quest2.size()) {
        return std::nullopt;
    }
    return StlQuestEntry{text_of(l.text[entry]), text_of(l.comment[entry]), text_of(l.quest1[entry]),
                         text_of(l.quest2[entry])};
}

} // namespace vosk_file_readers
