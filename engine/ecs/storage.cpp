#include "engine/ecs/storage.hpp"

#include <algorithm>

namespace engine {

PoolBase::PoolBase() = default;

PoolBase::~PoolBase() = default;

bool PoolBase::remove(Entity e) {
    const std::uint32_t slot = slot_of(e);
    if (slot == npos) {
        return false;
    }
    erase_slot(slot);
    if (removals.readers > 0) {
        removals.entries.push_back(e);
    }
    return true;
}

void PoolBase::push_entity(Entity e, Tick tick) {
    std::uint32_t& ref = sparse_ref(e.index());
    ref = static_cast<std::uint32_t>(dense_.size());
    dense_.push_back(e);
    added_.push_back(tick);
    changed_.push_back(tick);
}

void PoolBase::erase_slot(std::uint32_t slot) {
    const std::uint32_t last = static_cast<std::uint32_t>(dense_.size() - 1);
    const Entity removed = dense_[slot];
    if (slot != last) {
        const Entity moved = dense_[last];
        dense_[slot] = moved;
        added_[slot] = added_[last];
        changed_[slot] = changed_[last];
        sparse_ref(moved.index()) = slot;
    }
    move_value(slot, last);
    dense_.pop_back();
    added_.pop_back();
    changed_.pop_back();
    sparse_ref(removed.index()) = npos;
}

void PoolBase::clear_base() {
    for (Entity e : dense_) {
        sparse_ref(e.index()) = npos;
    }
    dense_.clear();
    added_.clear();
    changed_.clear();
}

std::uint32_t& PoolBase::sparse_ref(std::uint32_t index) {
    const std::uint32_t page = index >> page_bits;
    if (page >= sparse_.size()) {
        sparse_.resize(page + 1);
    }
    if (!sparse_[page]) {
        sparse_[page] = std::make_unique<std::uint32_t[]>(page_size);
        std::fill_n(sparse_[page].get(), page_size, npos);
    }
    return sparse_[page][index & (page_size - 1)];
}

} // namespace engine
