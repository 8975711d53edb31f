/*
 * Builds and compares the key index: key texts sit side by side in one string, while hashed slots
 * and a by-index list refer to them by offset. Insertion makes room first, then probes for the
 * key's slot, so the table never fills and a probe can always stop at a free slot.
 */
#include "vosk-file-readers/src/stl_key_index.hpp"

#include <utility>

#include "vosk-file-readers/src/short_text_hash.hpp"

namespace vosk_file_readers {

void StlKeyIndex::reserve(std::size_t keys, std::size_t text_bytes) {
    texts_.reserve(text_bytes);
    by_index_.reserve(keys);
    const std::size_t slots = short_text::slot_count_for(keys);
    if (slots > slots_.size()) {
        grow(slots);
    }
}

// Slots and entries hold offsets into the old texts, so all are dropped with them. Keys are then
// named one by one through `insert_or_assign_stored`.
void StlKeyIndex::adopt_texts(std::string texts, std::size_t keys) {
    texts_ = std::move(texts);
    slots_.assign(short_text::slot_count_for(keys), Slot{});
    by_index_.clear();
    by_index_.reserve(keys);
    count_ = 0;
}

void StlKeyIndex::grow(std::size_t slots) {
    const std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slots));
    for (const Slot& slot : old) {
        if (slot.tag != 0) {
            // Only slot positions change here; texts stay put, so the offsets in `by_index_`
            // remain valid.
            const std::string_view key = text_of(slot);
            slots_[find_slot(key, short_text::hash(key))] = slot;
        }
    }
}

void StlKeyIndex::insert_or_assign(std::string_view key, std::uint32_t index) {
    // Must precede taking `slot`, since growing replaces the vector it refers to.
    ensure_room_for_one();
    const std::size_t hash = short_text::hash(key);
    Slot& slot = slots_[find_slot(key, hash)];
    if (slot.tag != 0) {
        reassign(slot, index);
        return;
    }
    // The offset is the length of `texts_` before the key is appended.
    slot = Slot{static_cast<std::uint32_t>(texts_.size()), static_cast<std::uint32_t>(key.size()), index,
                short_text::tag_of(hash)};
    texts_ += key;
    ++count_;
    record_entry(slot);
}

bool operator==(const StlKeyIndex& a, const StlKeyIndex& b) noexcept {
    if (a.count_ != b.count_) {
        return false;
    }
    // With equal counts and unique keys, finding each key of `a` in `b` proves both sets equal.
    for (const StlKeyIndex::Slot& slot : a.slots_) {
        if (slot.tag != 0 && b.find(a.text_of(slot)) != slot.index) {
            return false;
        }
    }
    return true;
}

} // namespace vosk_file_readers
