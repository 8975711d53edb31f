#include "engine/ecs/storage.hpp"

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

void PoolBase::erase_slot(std::uint32_t slot) {
    const std::uint32_t last = dense_.size() - 1;
    const Entity removed = dense_[slot];
    if (slot != last) {
        const Entity moved = dense_[last];
        dense_[slot] = moved;
        added_[slot] = added_[last];
        changed_[slot] = changed_[last];
        sparse_ref(moved.index()).slot = slot;
    }
    move_value(slot, last);
    dense_.pop_back();
    added_.pop_back();
    changed_.pop_back();
    sparse_ref(removed.index()).slot = npos;
}

void PoolBase::clear_base() {
    for (std::uint32_t slot = 0; slot < dense_.size(); ++slot) {
        sparse_ref(dense_[slot].index()).slot = npos;
    }
    dense_.clear();
    added_.clear();
    changed_.clear();
}

PoolBase::SparseEntry& PoolBase::sparse_ref_new_page(std::uint32_t index) {
    const std::uint32_t page = index >> page_bits;
    if (page >= sparse_.size()) {
        sparse_.resize(page + 1);
    }
    if (!sparse_[page]) {
        // Default entries are empty (slot npos).
        sparse_[page] = std::make_unique<SparseEntry[]>(page_size);
    }
    return sparse_[page][index & (page_size - 1)];
}

} // namespace engine
