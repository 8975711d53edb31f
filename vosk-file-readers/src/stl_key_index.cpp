#include "vosk-file-readers/src/stl_key_index.hpp"

#include <cstring>
#include <utility>

namespace vosk_file_readers {

namespace {

std::uint64_t load64(const char* at) noexcept {
    std::uint64_t word = 0;
    std::memcpy(&word, at, 8);
    return word;
}

std::uint64_t load32(const char* at) noexcept {
    std::uint32_t word = 0;
    std::memcpy(&word, at, 4);
    return word;
}

// The keys are short names (most under eight bytes) hashed once each when a table is read and
// again on every lookup, so short texts are taken in at most two overlapping loads instead of
// byte by byte. Not meant to resist chosen keys.
[[gnu::always_inline]] inline std::size_t hash_key(std::string_view key) noexcept {
    const char* at = key.data();
    const std::size_t n = key.size();
    std::uint64_t h = 0x9E37'79B9'7F4A'7C15u ^ (n * 0xD6E8'FEB8'6659'FD93u);
    std::uint64_t tail = 0;
    if (n >= 8) {
        std::size_t i = 0;
        for (; i + 8 < n; i += 8) {
            h = (h ^ load64(at + i)) * 0xD6E8'FEB8'6659'FD93u;
            h ^= h >> 32u;
        }
        tail = load64(at + n - 8);
    } else if (n >= 4) {
        tail = load32(at) | (load32(at + n - 4) << 32u);
    } else if (n > 0) {
        tail = std::uint64_t{static_cast<unsigned char>(at[0])} |
               std::uint64_t{static_cast<unsigned char>(at[n / 2])} << 8u |
               std::uint64_t{static_cast<unsigned char>(at[n - 1])} << 16u;
    }
    h = (h ^ tail) * 0xD6E8'FEB8'6659'FD93u;
    h ^= h >> 32u;
    h *= 0x9E37'79B9'7F4A'7C15u;
    return static_cast<std::size_t>(h ^ (h >> 29u));
}

// Whether two texts of `n` bytes are equal: short ones (nearly every key, and every lookup that
// finds one) in at most two overlapping word compares instead of a call.
[[gnu::always_inline]] inline bool same_text(const char* a, const char* b, std::size_t n) noexcept {
    if (n > 16) {
        return std::memcmp(a, b, n) == 0;
    }
    if (n >= 8) {
        return load64(a) == load64(b) && load64(a + n - 8) == load64(b + n - 8);
    }
    if (n >= 4) {
        return load32(a) == load32(b) && load32(a + n - 4) == load32(b + n - 4);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

std::size_t slot_count_for(std::size_t keys) noexcept {
    std::size_t slots = 16;
    while (slots < 2 * keys) {
        slots *= 2;
    }
    return slots;
}

} // namespace

void StlKeyIndex::reserve(std::size_t keys, std::size_t text_bytes) {
    texts_.reserve(text_bytes);
    const std::size_t slots = slot_count_for(keys);
    if (slots > slots_.size()) {
        grow(slots);
    }
}

void StlKeyIndex::adopt_texts(std::string texts, std::size_t keys) {
    texts_ = std::move(texts);
    slots_.assign(slot_count_for(keys), Slot{});
    count_ = 0;
}

// Inlined into the insertions and lookups, which run once per key and per lookup.
[[gnu::always_inline]] inline std::size_t StlKeyIndex::find_slot(std::string_view key,
                                                                 std::size_t hash) const noexcept {
    const std::size_t mask = slots_.size() - 1;
    const std::uint32_t tag = tag_of(hash);
    std::size_t at = hash & mask;
    for (;;) {
        const Slot& slot = slots_[at];
        if (slot.tag == 0 || (slot.tag == tag && slot.length == key.size() &&
                              same_text(texts_.data() + slot.offset, key.data(), key.size()))) {
            return at;
        }
        at = (at + 1) & mask;
    }
}

void StlKeyIndex::grow(std::size_t slots) {
    const std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slots));
    for (const Slot& slot : old) {
        if (slot.tag != 0) {
            const std::string_view key = text_of(slot);
            slots_[find_slot(key, hash_key(key))] = slot;
        }
    }
}

void StlKeyIndex::ensure_room_for_one() {
    if (2 * (count_ + 1) > slots_.size()) {
        grow(slots_.empty() ? 16 : 2 * slots_.size());
    }
}

void StlKeyIndex::insert_or_assign(std::string_view key, std::uint32_t index) {
    ensure_room_for_one();
    const std::size_t hash = hash_key(key);
    Slot& slot = slots_[find_slot(key, hash)];
    if (slot.tag != 0) {
        slot.index = index;
        return;
    }
    slot = Slot{static_cast<std::uint32_t>(texts_.size()), static_cast<std::uint32_t>(key.size()), index, tag_of(hash)};
    texts_ += key;
    ++count_;
}

void StlKeyIndex::insert_or_assign_stored(std::uint32_t offset, std::uint32_t length, std::uint32_t index) {
    ensure_room_for_one();
    const std::string_view key(texts_.data() + offset, length);
    const std::size_t hash = hash_key(key);
    Slot& slot = slots_[find_slot(key, hash)];
    if (slot.tag != 0) {
        slot.index = index;
        return;
    }
    slot = Slot{offset, length, index, tag_of(hash)};
    ++count_;
}

std::optional<std::uint32_t> StlKeyIndex::find(std::string_view key) const noexcept {
    if (count_ == 0) {
        return std::nullopt;
    }
    const Slot& slot = slots_[find_slot(key, hash_key(key))];
    return slot.tag != 0 ? std::optional<std::uint32_t>(slot.index) : std::nullopt;
}

bool operator==(const StlKeyIndex& a, const StlKeyIndex& b) noexcept {
    if (a.count_ != b.count_) {
        return false;
    }
    for (const StlKeyIndex::Slot& slot : a.slots_) {
        if (slot.tag != 0 && b.find(a.text_of(slot)) != slot.index) {
            return false;
        }
    }
    return true;
}

} // namespace vosk_file_readers
