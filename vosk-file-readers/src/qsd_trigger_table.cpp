/*
 * Looks triggers up by hashing the name, probing the slots linearly from that hash and following
 * the slot's index into the trigger list. `triggers_` and `hashes_` run in parallel and grow
 * together, while a rehash rebuilds only the slots. No single trigger is ever removed, so a free
 * slot ends a search. Inserting goes through slot_for_insert and then fills the slot found, in
 * that order, because making room moves the slots.
 */
#include "vosk-file-readers/src/qsd_trigger_table.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "vosk-file-readers/src/short_text_hash.hpp"

namespace vosk_file_readers::qsd {

// Needs a non-empty slot array with at least one free slot, or the probe would not end. With 16
// slots the mask is 15, so a hash of 47 starts at slot 15 and goes on at slot 0.
[[gnu::always_inline]] inline std::size_t QsdTriggerTable::find_slot(std::string_view name,
                                                                     std::size_t hash) const noexcept {
    const std::size_t mask = slots_.size() - 1;
    const std::uint32_t tag = short_text::tag_of(hash);
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.tag == 0) {
            return at;
        }
        // Equal tags may still belong to different names, so the text decides; unequal tags spare
        // the visit to the trigger.
        if (slot.tag == tag) {
            const std::string& stored = triggers_[slot.index].name;
            if (stored.size() == name.size() && short_text::same(stored.data(), name.data(), name.size())) {
                return at;
            }
        }
    }
}

const QsdTrigger* QsdTriggerTable::find(std::string_view name) const noexcept {
    // A table that was never filled may have no slots at all, which find_slot cannot handle.
    if (triggers_.empty()) {
        return nullptr;
    }
    const Slot& slot = slots_[find_slot(name, short_text::hash(name))];
    return slot.tag == 0 ? nullptr : &triggers_[slot.index];
}

const QsdTrigger& QsdTriggerTable::at(std::string_view name) const {
    const QsdTrigger* found = find(name);
    if (found == nullptr) {
        throw std::out_of_range("no quest trigger of this name");
    }
    return *found;
}

// `slots` must be a power of two greater than the number of triggers. Stored names are distinct,
// so each one takes the first free slot without comparing text.
void QsdTriggerTable::rehash(std::size_t slots) {
    slots_.assign(slots, Slot{});
    const std::size_t mask = slots - 1;
    for (std::size_t i = 0; i < triggers_.size(); ++i) {
        std::size_t at = hashes_[i] & mask;
        while (slots_[at].tag != 0) {
            at = (at + 1) & mask;
        }
        slots_[at] = Slot{short_text::tag_of(hashes_[i]), static_cast<std::uint32_t>(i)};
    }
}

void QsdTriggerTable::reserve(std::size_t count) {
    if (count > triggers_.capacity()) {
        // At least twofold, so that a reserve per group of a file stays linear in the file.
        const std::size_t capacity = std::max(count, 2 * triggers_.capacity());
        triggers_.reserve(capacity);
        hashes_.reserve(capacity);
    }
    const std::size_t slots = short_text::slot_count_for(count);
    if (slots > slots_.size()) {
        rehash(slots);
    }
}

[[gnu::always_inline]] inline std::size_t QsdTriggerTable::slot_for_insert(std::string_view name, std::size_t hash) {
    // Keeps the table at most half full: with 16 slots the 8th trigger still fits (16 > 16 is
    // false), and the 9th doubles them to 32.
    if (2 * (triggers_.size() + 1) > slots_.size()) {
        rehash(slots_.empty() ? 16 : 2 * slots_.size());
    }
    return find_slot(name, hash);
}

// A trigger appended here has no name yet; the caller must set it before the next lookup, which
// compares names.
[[gnu::always_inline]] inline std::size_t QsdTriggerTable::claim(std::size_t slot, std::size_t hash) {
    Slot& at = slots_[slot];
    if (at.tag == 0) {
        at = Slot{short_text::tag_of(hash), static_cast<std::uint32_t>(triggers_.size())};
        hashes_.push_back(hash);
        triggers_.emplace_back();
    }
    return at.index;
}

// The returned reference lasts only until the list next grows.
const QsdTrigger& QsdTriggerTable::insert_or_assign(QsdTrigger trigger) {
    const std::size_t hash = short_text::hash(trigger.name);
    QsdTrigger& stored = triggers_[claim(slot_for_insert(trigger.name, hash), hash)];
    stored = std::move(trigger);
    return stored;
}

std::size_t QsdTriggerTable::find_or_insert(std::string_view name) {
    const std::size_t hash = short_text::hash(name);
    const std::size_t slot = slot_for_insert(name, hash);
    // Read before claim, which fills the slot and so hides whether the name was new.
    const bool added = slots_[slot].tag == 0;
    const std::size_t index = claim(slot, hash);
    if (added) {
        triggers_[index].name = name;
    }
    return index;
}

void QsdTriggerTable::merge(QsdTriggerTable&& other) {
    if (triggers_.empty() && triggers_.capacity() <= other.triggers_.capacity()) {
        *this = std::exchange(other, QsdTriggerTable{});
        return;
    }
    // The sum is an upper bound, as names found in both tables take one place.
    reserve(triggers_.size() + other.triggers_.size());
    for (std::size_t i = 0; i < other.triggers_.size(); ++i) {
        QsdTrigger& trigger = other.triggers_[i];
        const std::size_t hash = other.hashes_[i];
        Slot& slot = slots_[slot_for_insert(trigger.name, hash)];
        if (slot.tag != 0) {
            triggers_[slot.index] = std::move(trigger);
            continue;
        }
        slot = Slot{short_text::tag_of(hash), static_cast<std::uint32_t>(triggers_.size())};
        hashes_.push_back(hash);
        triggers_.push_back(std::move(trigger));
    }
    // The triggers were moved from, so the old slots and hashes no longer match their names.
    other = QsdTriggerTable{};
}

// Names are unique within a table, so equal sizes and finding each trigger of `a` in `b` are
// enough.
bool operator==(const QsdTriggerTable& a, const QsdTriggerTable& b) {
    return a.size() == b.size() && std::all_of(a.begin(), a.end(), [&](const QsdTrigger& trigger) {
               const QsdTrigger* other = b.find(trigger.name);
               return other != nullptr && *other == trigger;
           });
}

} // namespace vosk_file_readers::qsd
