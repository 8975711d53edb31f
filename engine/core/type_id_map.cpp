/*
 * Adds new hashes to the table, doubling it when needed. The size stays a power of two, which the
 * index mask relies on.
 */
#include "engine/core/type_id_map.hpp"

#include <utility>

namespace engine {

TypeIdMap::TypeIdMap() : slots_(64) {}

std::uint32_t TypeIdMap::insert(std::uint64_t hash) {
    // Keeps the table at most half full, so probes always meet an empty slot: the 33rd id doubles
    // 64 slots.
    if ((count_ + 1) * 2 > slots_.size()) {
        grow();
    }
    const std::uint32_t id = count_++;
    place(hash, id);
    return id;
}

void TypeIdMap::place(std::uint64_t hash, std::uint32_t id) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].id != npos) {
        i = (i + 1) & mask;
    }
    slots_[i] = Slot{hash, id};
}

void TypeIdMap::grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.size() * 2, Slot{});
    for (const Slot& slot : old) {
        if (slot.id != npos) {
            place(slot.hash, slot.id);
        }
    }
}

} // namespace engine
