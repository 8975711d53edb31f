#include "vosk-file-readers/src/stl_key_index.hpp"

#include <utility>

namespace vosk_file_readers {

void StlKeyIndex::reserve(std::size_t keys, std::size_t text_bytes) {
    texts_.reserve(text_bytes);
    std::size_t slots = 16;
    while (slots < 2 * keys) {
        slots *= 2;
    }
    if (slots > slots_.size()) {
        grow(slots);
    }
}

std::size_t StlKeyIndex::find_slot(std::string_view key) const noexcept {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = TextHash{}(key)&mask;
    while (slots_[at].used && text_of(slots_[at]) != key) {
        at = (at + 1) & mask;
    }
    return at;
}

void StlKeyIndex::grow(std::size_t slots) {
    const std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slots));
    for (const Slot& slot : old) {
        if (slot.used) {
            slots_[find_slot(text_of(slot))] = slot;
        }
    }
}

void StlKeyIndex::insert_or_assign(std::string_view key, std::uint32_t index) {
    if (2 * (count_ + 1) > slots_.size()) {
        grow(slots_.empty() ? 16 : 2 * slots_.size());
    }
    Slot& slot = slots_[find_slot(key)];
    if (slot.used) {
        slot.index = index;
        return;
    }
    slot = Slot{static_cast<std::uint32_t>(texts_.size()), static_cast<std::uint32_t>(key.size()), index, true};
    texts_ += key;
    ++count_;
}

std::optional<std::uint32_t> StlKeyIndex::find(std::string_view key) const noexcept {
    if (count_ == 0) {
        return std::nullopt;
    }
    const Slot& slot = slots_[find_slot(key)];
    return slot.used ? std::optional<std::uint32_t>(slot.index) : std::nullopt;
}

bool operator==(const StlKeyIndex& a, const StlKeyIndex& b) noexcept {
    if (a.count_ != b.count_) {
        return false;
    }
    for (const StlKeyIndex::Slot& slot : a.slots_) {
        if (slot.used && b.find(a.text_of(slot)) != slot.index) {
            return false;
        }
    }
    return true;
}

} // namespace vosk_file_readers
