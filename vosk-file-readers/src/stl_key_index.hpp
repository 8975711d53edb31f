#pragma once

// The key → entry index of a string table, built in a few allocations: the key texts side by side
// in one string and an open-addressing table of slots pointing into it, rather than a node and a
// string per key.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include "vosk-file-readers/src/short_text_hash.hpp"

namespace vosk_file_readers {

class StlKeyIndex {
public:
    // Room for `keys` keys of `text_bytes` bytes in all, so that reading a table allocates once.
    void reserve(std::size_t keys, std::size_t text_bytes);
    // A key given again takes the later index.
    void insert_or_assign(std::string_view key, std::uint32_t index);

    // The way a table reader fills the index: it hands over a block of bytes that holds the key
    // texts (a copy of the file's key records, lengths and numbers between them included), room
    // for `keys` keys, and then names each key by where it lies in that block.
    void adopt_texts(std::string texts, std::size_t keys);
    // The key `texts[offset, offset + length)` of the adopted block, which the caller has checked
    // lies inside it. A key given again takes the later index. Inline: a table reader calls it once
    // per key, and the call would cost about as much as the insertion.
    [[gnu::always_inline]] void insert_or_assign_stored(std::uint32_t offset, std::uint32_t length,
                                                        std::uint32_t index) {
        ensure_room_for_one();
        const std::string_view key(texts_.data() + offset, length);
        const std::size_t hash = short_text::hash(key);
        Slot& slot = slots_[find_slot(key, hash)];
        if (slot.tag != 0) {
            reassign(slot, index);
            return;
        }
        slot = Slot{offset, length, index, short_text::tag_of(hash)};
        ++count_;
        record_entry(slot);
    }

    // Inline: the databases look up tens of thousands of keys while they are built.
    [[nodiscard]] std::optional<std::uint32_t> find(std::string_view key) const noexcept {
        if (count_ == 0) {
            return std::nullopt;
        }
        const Slot& slot = slots_[find_slot(key, short_text::hash(key))];
        return slot.tag != 0 ? std::optional<std::uint32_t>(slot.index) : std::nullopt;
    }
    // The same answer as `find(key)`, checking first whether `guess` is the key's index: one
    // comparison with that entry's key instead of a probe of the hashed slots. Callers that look up
    // keys in the order the table lists them guess the entry after the last one found.
    [[nodiscard]] std::optional<std::uint32_t> find(std::string_view key, std::uint32_t guess) const noexcept {
        if (guess < by_index_.size()) {
            const EntryKey& at = by_index_[guess];
            if (at.length == key.size() && at.offset != EntryKey::none &&
                short_text::same(texts_.data() + at.offset, key.data(), key.size())) {
                return guess;
            }
        }
        return find(key);
    }
    [[nodiscard]] bool empty() const noexcept { return count_ == 0; }
    [[nodiscard]] std::size_t size() const noexcept { return count_; }
    // Every key once, in no particular order, as a view of the index.
    [[nodiscard]] auto keys() const {
        return slots_ | std::views::filter([](const Slot& slot) { return slot.tag != 0; }) |
               std::views::transform([this](const Slot& slot) { return text_of(slot); });
    }

    // The same keys with the same indices, however they were stored.
    friend bool operator==(const StlKeyIndex& a, const StlKeyIndex& b) noexcept;

private:
    struct Slot {
        std::uint32_t offset = 0; // in `texts_`
        std::uint32_t length = 0;
        std::uint32_t index = 0;
        // Part of the key's hash, never 0 in a used slot; 0 marks a free one. Comparing it first
        // leaves the text comparison to the probes that almost surely match.
        std::uint32_t tag = 0;
    };

    // By index: the key whose slot holds that index, as an offset into `texts_` and a length.
    struct EntryKey {
        static constexpr std::uint32_t none = UINT32_MAX;
        std::uint32_t offset = none;
        std::uint32_t length = 0;
    };

    // Indices given in order (as a table reader gives them) are recorded; one past a gap is not, and
    // its key is then only found through the slots.
    void record_entry(const Slot& slot) {
        if (slot.index < by_index_.size()) {
            by_index_[slot.index] = EntryKey{slot.offset, slot.length};
        } else if (slot.index == by_index_.size()) {
            by_index_.push_back(EntryKey{slot.offset, slot.length});
        }
    }
    // A key given again: its earlier index no longer names it.
    void reassign(Slot& slot, std::uint32_t index) {
        if (slot.index < by_index_.size() && by_index_[slot.index].offset == slot.offset) {
            by_index_[slot.index] = EntryKey{};
        }
        slot.index = index;
        record_entry(slot);
    }

    [[nodiscard]] std::string_view text_of(const Slot& slot) const noexcept {
        return {texts_.data() + slot.offset, slot.length}; // every slot lies inside `texts_`
    }
    [[nodiscard, gnu::always_inline]] std::size_t find_slot(std::string_view key, std::size_t hash) const noexcept {
        const std::size_t mask = slots_.size() - 1;
        const std::uint32_t tag = short_text::tag_of(hash);
        std::size_t at = hash & mask;
        for (;;) {
            const Slot& slot = slots_[at];
            if (slot.tag == 0 || (slot.tag == tag && slot.length == key.size() &&
                                  short_text::same(texts_.data() + slot.offset, key.data(), key.size()))) {
                return at;
            }
            at = (at + 1) & mask;
        }
    }
    void grow(std::size_t slots);
    void ensure_room_for_one() {
        if (2 * (count_ + 1) > slots_.size()) {
            grow(slots_.empty() ? 16 : 2 * slots_.size());
        }
    }

    std::string texts_;
    std::vector<Slot> slots_; // a power of two, at most half used
    std::vector<EntryKey> by_index_;
    std::size_t count_ = 0;
};

} // namespace vosk_file_readers
