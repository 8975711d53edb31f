#include "vosk-file-readers/src/stl.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "vosk-file-readers/src/byte_words.hpp"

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

// A bounds-checked cursor over the table's bytes that the reader keeps in registers: the tables
// hold tens of thousands of short fields, and a cursor that reports failure as a flag costs a
// fraction of one that builds a result per field. A failed read leaves the position undefined;
// the caller stops at once with "Unexpected end of file".
struct Cursor {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;

    bool skip(std::size_t n) noexcept {
        if (position > size || size - position < n) {
            return false;
        }
        position += n;
        return true;
    }

    // A one- or two-byte length, then that many bytes: gives where they start and how many.
    bool variable_length_bytes(std::size_t& start, std::size_t& length) noexcept {
        if (position >= size) {
            return false;
        }
        std::size_t n = data[position++];
        if ((n & 0x80u) != 0) {
            if (position >= size) {
                return false;
            }
            n = (n & 0x7Fu) | (std::size_t{data[position++]} << 7u);
        }
        if (size - position < n) {
            return false;
        }
        start = position;
        length = n;
        position += n;
        return true;
    }
};

using byte_words::load_half_word;
using byte_words::load_word;

// The bytes OR-ed together, folded into one word: the texts and keys are short, so the last
// (partial) word is taken with overlapping loads rather than byte by byte.
std::uint64_t or_of_bytes(const std::uint8_t* bytes, std::size_t n) noexcept {
    if (n >= 8) {
        std::uint64_t seen = load_word(bytes + n - 8);
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            seen |= load_word(bytes + i);
        }
        return seen;
    }
    if (n >= 4) {
        return load_half_word(bytes) | load_half_word(bytes + n - 4);
    }
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < n; ++i) {
        seen |= bytes[i];
    }
    return seen;
}

// No byte with the high bit set.
bool is_ascii(const std::uint8_t* bytes, std::size_t n) noexcept {
    return (or_of_bytes(bytes, n) & byte_words::byte_highs) == 0;
}

// The texts read so far, in a buffer that grows without being zero-filled first and takes a short
// text in one fixed-size copy; `StlFile::text_data` is made from it once, when the table is read.
class TextStore {
public:
    [[nodiscard]] std::size_t size() const noexcept { return size_; }

    // Appends `n` bytes from `from`, of which `readable` bytes (at least `n`) may be read.
    void append(const std::uint8_t* from, std::size_t n, std::size_t readable) {
        if (capacity_ - size_ < n + short_text) {
            grow(n + short_text);
        }
        char* to = buffer_.get() + size_;
        if (n <= short_text && readable >= short_text) {
            std::memcpy(to, from, short_text);
        } else if (n != 0) {
            std::memcpy(to, from, n);
        }
        size_ += n;
    }

    [[nodiscard]] std::string text() const { return std::string(buffer_.get(), size_); }

private:
    static constexpr std::size_t short_text = 16;

    void grow(std::size_t more) {
        const std::size_t capacity = std::max({2 * capacity_, size_ + more, std::size_t{256}});
        std::unique_ptr<char[]> grown(new char[capacity]); // written before it is read
        if (size_ != 0) {
            std::memcpy(grown.get(), buffer_.get(), size_);
        }
        buffer_ = std::move(grown);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> buffer_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// Reads the texts of entries, sharing the text of an entry offset read before: entries that
// point at the same bytes are stored once, and the text never outgrows the file. Tables store
// their entries in the order of their offset tables, so while the offsets only grow the entries
// read are a sorted list, and an offset seen before is found in it by bisection; only a table out
// of that order gets an open-addressing table of the offsets seen.
class EntryReader {
public:
    using Refs = std::array<StlString, 4>;

    EntryReader(ByteView data, std::size_t strings, std::size_t entries) : data_(data), strings_(strings) {
        refs_.reserve(entries);
        offsets_.reserve(entries);
    }

    // The entry's texts, or none with `failure` set.
    [[gnu::always_inline]] const Refs* read(std::uint32_t entry_offset) {
        Slot* slot = nullptr;
        if (!slots_.empty()) {
            slot = find(entry_offset);
            if (slot->used) {
                return &refs_[slot->refs];
            }
        } else if (!offsets_.empty() && entry_offset <= offsets_.back()) {
            const auto at = std::lower_bound(offsets_.begin(), offsets_.end(), entry_offset);
            if (*at == entry_offset) {
                return &refs_[static_cast<std::size_t>(at - offsets_.begin())];
            }
            index_offsets();
            slot = find(entry_offset);
        }
        Cursor cursor{data_.data(), data_.size(), entry_offset};
        Refs refs{};
        for (std::size_t s = 0; s < strings_; ++s) {
            std::size_t start = 0;
            std::size_t length = 0;
            if (!cursor.variable_length_bytes(start, length)) {
                failure = Error(ReadError{});
                return nullptr;
            }
            const std::uint8_t* bytes = data_.data() + start;
            if (!is_ascii(bytes, length)) {
                if (auto error = utf8_error(ByteView(bytes, length))) {
                    failure = std::move(*error);
                    return nullptr;
                }
            }
            if (length > data_.size() - text_data_.size()) {
                failure = Error(ReadError{});
                return nullptr;
            }
            refs[s] = StlString{static_cast<std::uint32_t>(text_data_.size()), static_cast<std::uint32_t>(length)};
            text_data_.append(bytes, length, data_.size() - start);
        }
        if (slot != nullptr) {
            if (2 * (refs_.size() + 1) > slots_.size()) {
                grow(slots_.size() * 2);
                slot = find(entry_offset);
            }
            *slot = Slot{entry_offset, true, static_cast<std::uint32_t>(refs_.size())};
        }
        offsets_.push_back(entry_offset);
        refs_.push_back(refs);
        return &refs_.back();
    }

    [[nodiscard]] std::string text_data() const { return text_data_.text(); }

    std::optional<Error> failure;

private:
    struct Slot {
        std::uint32_t offset = 0;
        bool used = false;
        std::uint32_t refs = 0; // index in `refs_`
    };

    Slot* find(std::uint32_t offset) noexcept {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = (offset * 0x9E3779B1u) & mask;
        while (slots_[at].used && slots_[at].offset != offset) {
            at = (at + 1) & mask;
        }
        return &slots_[at];
    }

    // From sorted mode to the table: every entry read so far, with room for as many again.
    void index_offsets() {
        std::size_t slots = 16;
        while (slots < 4 * (offsets_.size() + 1)) {
            slots *= 2;
        }
        slots_.assign(slots, Slot{});
        for (std::size_t i = 0; i < offsets_.size(); ++i) {
            *find(offsets_[i]) = Slot{offsets_[i], true, static_cast<std::uint32_t>(i)};
        }
    }

    void grow(std::size_t slots) {
        const std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slots));
        for (const Slot& slot : old) {
            if (slot.used) {
                *find(slot.offset) = slot;
            }
        }
    }

    ByteView data_;
    TextStore text_data_;
    std::size_t strings_;
    std::vector<Slot> slots_; // empty while the offsets read only grew
    std::vector<Refs> refs_;
    std::vector<std::uint32_t> offsets_; // of `refs_`, in order of reading
};

bool wanted(const StlReadOptions& options, std::size_t language) {
    return !options.language_filter || std::find(options.language_filter->begin(), options.language_filter->end(),
                                                 language) != options.language_filter->end();
}

// Fills the index from the key records at `cursor`: (length, text, u32) each, back to back. Kept
// out of line, like `read_entries`, so that each per-key and per-entry loop is compiled on its own.
[[gnu::noinline]] Result<void> read_keys(Cursor& cursor, std::uint32_t key_count, StlKeyIndex& index) {
    // One walk finds where the records end, so that their bytes are copied as one block that the
    // index keeps: the keys are then views into it, not strings of their own.
    const std::size_t keys_start = cursor.position;
    Cursor walk = cursor;
    for (std::uint32_t i = 0; i < key_count; ++i) {
        std::size_t start = 0;
        std::size_t length = 0;
        if (!walk.variable_length_bytes(start, length) || !walk.skip(4)) {
            return end_of_stl_file();
        }
    }
    const std::size_t keys_end = walk.position;
    index.adopt_texts(std::string(reinterpret_cast<const char*>(cursor.data) + keys_start, keys_end - keys_start),
                      key_count);
    // The keys are ASCII names: they are taken as they stand, and only another text is decoded.
    for (std::uint32_t i = 0; i < key_count; ++i) {
        std::size_t start = 0;
        std::size_t length = 0;
        cursor.variable_length_bytes(start, length); // checked by the walk
        cursor.position += 4;
        const std::uint8_t* key = cursor.data + start;
        if (byte_words::is_plain_text(key, length)) {
            index.insert_or_assign_stored(static_cast<std::uint32_t>(start - keys_start),
                                          static_cast<std::uint32_t>(length), i);
        } else {
            index.insert_or_assign(reader::decode_string(ByteView(key, length), false), i);
        }
    }
    return {};
}

std::uint32_t u32_at(const std::uint8_t* bytes) noexcept {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes, 4);
    return value;
}

// One language's entries, named by the `key_count` offsets at `offsets`; false with the reader's
// `failure` set when one cannot be read.
[[gnu::noinline]] bool read_entries(EntryReader& entries, const std::uint8_t* offsets, std::size_t key_count,
                                    std::size_t strings, StlLanguage& language) {
    for (std::size_t i = 0; i < key_count; ++i) {
        const EntryReader::Refs* refs = entries.read(u32_at(offsets + 4u * i));
        if (refs == nullptr) {
            return false;
        }
        language.text[i] = (*refs)[0];
        if (strings >= 2) {
            language.comment[i] = (*refs)[1];
        }
        if (strings == 4) {
            language.quest1[i] = (*refs)[2];
            language.quest2[i] = (*refs)[3];
        }
    }
    return true;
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
    const ByteView data = reader.data;
    Cursor cursor{data.data(), data.size(), reader.position};
    VOSK_CHECK(read_keys(cursor, key_count, file.key_index));
    reader.position = cursor.position;

    VOSK_TRY(const std::uint32_t language_count, reader.read_u32());
    if (language_count > reader.remaining() / 4u) {
        return end_of_stl_file();
    }
    file.languages.resize(language_count);
    // Each language read needs its own table of key_count offsets: languages sharing one table
    // cannot multiply the lists beyond what the file could hold.
    std::size_t offset_slots = data.size() / 4u;
    EntryReader entries(data, strings, key_count);
    const std::size_t table_offsets = reader.position;
    for (std::size_t j = 0; j < language_count; ++j) {
        const std::uint32_t table_offset = u32_at(data.data() + table_offsets + 4u * j); // checked above
        // With no keys there is no offset table to read, whatever the offset holds.
        if (!wanted(options, j) || key_count == 0) {
            continue;
        }
        if (key_count > offset_slots || table_offset > data.size() || key_count > (data.size() - table_offset) / 4u) {
            return end_of_stl_file();
        }
        offset_slots -= key_count;
        StlLanguage& language = file.languages[j];
        language.text.resize(key_count);
        language.comment.resize(strings >= 2 ? key_count : 0u);
        language.quest1.resize(strings == 4 ? key_count : 0u);
        language.quest2.resize(strings == 4 ? key_count : 0u);
        if (!read_entries(entries, data.data() + table_offset, key_count, strings, language)) {
            return std::unexpected(std::move(*entries.failure));
        }
    }
    file.text_data = entries.text_data();
    return file;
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

} // namespace vosk_file_readers
