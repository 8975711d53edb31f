/*
 * Keeps entities and their added and changed ticks packed in parallel arrays, with a paged sparse
 * table leading from entity index back to slot. Removal fills the hole from the end, so slots
 * shift; it and clearing raise the layout version, which tells holders of slots to look them up
 * again.
 */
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

void PoolBase::record_in(PoolMembership& membership, std::uint32_t id) {
    membership.reserve_id(id);
    membership_ = &membership;
    id_ = id;
    for (std::uint32_t slot = 0; slot < dense_.size(); ++slot) {
        membership.set(dense_[slot].index(), id);
    }
}

void PoolBase::erase_slot(std::uint32_t slot) {
    ++layout_version_;
    const std::uint32_t last = dense_.size() - 1;
    const Entity removed = dense_[slot];
    // With four items, erasing slot 1 moves slot 3 into it; erasing slot 3 relocates no entity.
    if (slot != last) {
        const Entity moved = dense_[last];
        dense_[slot] = moved;
        added_[slot] = added_[last];
        changed_[slot] = changed_[last];
        set_slot(moved.index(), slot);
    }
    move_value(slot, last);
    dense_.pop_back();
    added_.pop_back();
    changed_.pop_back();
    set_slot(removed.index(), npos);
}

void PoolBase::clear_base() {
    ++layout_version_;
    // Needs the dense entities to find the sparse entries, so it must precede their clearing.
    for (std::uint32_t slot = 0; slot < dense_.size(); ++slot) {
        set_slot(dense_[slot].index(), npos);
    }
    dense_.clear();
    added_.clear();
    changed_.clear();
}

constinit const PoolBase::SparsePage PoolBase::absent_page;

PoolBase::SparsePage& PoolBase::make_page(std::uint32_t page) {
    if (page >= sparse_.size()) {
        // Gaps share one constant page, replaced by an owned one before writing.
        sparse_.resize(page + 1, &absent_page);
    }
    if (sparse_[page] == &absent_page) {
        sparse_[page] = pages_.emplace_back(std::make_unique<SparsePage>()).get();
    }
    return writable(page);
}

} // namespace engine
