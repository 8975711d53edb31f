#include "engine/ecs/world.hpp"

#include "engine/ecs/hierarchy.hpp"

namespace engine {

ResourceBoxBase::~ResourceBoxBase() = default;

PoolBase& World::add_pool(std::uint32_t id, std::unique_ptr<PoolBase> pool) {
    if (id >= pools_.size()) {
        pools_.resize(id + 1);
    }
    PoolBase& added = *pool;
    pools_[id] = std::move(pool);
    ++pool_count_;
    if (membership_.in_use()) {
        added.record_in(membership_, id);
    } else if (pool_count_ == pools_before_membership) {
        membership_.reserve_id(static_cast<std::uint32_t>(pools_.size() - 1));
        for (std::uint32_t i = 0; i < pools_.size(); ++i) {
            if (pools_[i]) {
                pools_[i]->record_in(membership_, i);
            }
        }
    }
    return added;
}

std::unique_ptr<ResourceBoxBase>& World::resource_slot(std::uint32_t id) {
    if (id >= resources_.size()) {
        resources_.resize(id + 1);
    }
    return resources_[id];
}

World::~World() {
    // Resources may own entities' handles or threads; drop them before the pools.
    resources_.clear();
    pools_.clear();
}

std::uint32_t World::allocate_index() {
    if (!free_.empty()) {
        const std::uint32_t index = free_.back();
        free_.pop_back();
        return index;
    }
    generations_.emplace_back(0U);
    states_.emplace_back(SlotState::Free);
    return generations_.size() - 1;
}

void World::free_index(std::uint32_t index) {
    states_[index] = SlotState::Free;
    // A slot whose generation would wrap is retired, so an old id can never match again.
    if (++generations_[index] != UINT32_MAX) {
        free_.emplace_back(index);
    }
}

Entity World::spawn() {
    const std::uint32_t index = allocate_index();
    states_[index] = SlotState::Alive;
    ++alive_count_;
    return Entity{index, generations_[index]};
}

Entity World::reserve_entity() {
    const std::uint32_t index = allocate_index();
    states_[index] = SlotState::Reserved;
    return Entity{index, generations_[index]};
}

bool World::spawn_reserved(Entity e) {
    if (!is_reserved(e)) {
        return false;
    }
    states_[e.index()] = SlotState::Alive;
    ++alive_count_;
    return true;
}

bool World::release_reserved(Entity e) {
    if (!is_reserved(e)) {
        return false;
    }
    free_index(e.index());
    return true;
}

bool World::despawn(Entity e) {
    if (!contains(e)) {
        return false;
    }
    if (has<Parent>(e) || has<Children>(e)) {
        detail::detach_for_despawn(*this, e);
    }
    if (membership_.in_use()) {
        remove_from_recorded_pools(e);
    } else {
        for (auto& pool : pools_) {
            if (pool) {
                pool->remove(e);
            }
        }
    }
    free_index(e.index());
    --alive_count_;
    return true;
}

void World::remove_from_recorded_pools(Entity e) {
    // In order of type id, as every pool is visited without the rows.
    for (std::uint32_t w = 0; w < membership_.row_words(); ++w) {
        PoolMembership::for_each_id(w, membership_.word(e.index(), w),
                                    [&](std::uint32_t id) { pools_[id]->remove(e); });
    }
    membership_.clear(e.index());
}

void World::despawn_detached(std::span<const Entity> family) {
    std::vector<Entity> live;
    live.reserve(family.size());
    for (const Entity e : family) {
        if (contains(e)) {
            live.push_back(e);
        }
    }
    // Pool by pool: the members' indices are near one another, so each pool's pages stay in cache
    // for all of them instead of every pool being visited once per member. All are live, so the
    // index alone tells whether a pool holds one.
    if (membership_.in_use()) {
        remove_from_recorded_pools(live);
    } else {
        for (auto& pool : pools_) {
            if (pool) {
                for (const Entity e : live) {
                    if (pool->slot_of_index(e.index()) != PoolBase::npos) {
                        pool->remove(e);
                    }
                }
            }
        }
    }
    for (const Entity e : live) {
        if (contains(e)) { // not already freed as a repeat
            free_index(e.index());
            --alive_count_;
        }
    }
}

void World::remove_from_recorded_pools(std::span<const Entity> live) {
    // The pools of any member's row, in order of type id as every pool is visited without the rows,
    // and in each the members its bit names.
    for (std::uint32_t w = 0; w < membership_.row_words(); ++w) {
        std::uint64_t any = 0;
        for (const Entity e : live) {
            any |= membership_.word(e.index(), w);
        }
        PoolMembership::for_each_id(w, any, [&](std::uint32_t id) {
            PoolBase& pool = *pools_[id];
            for (const Entity e : live) {
                if (membership_.test(e.index(), id) && pool.slot_of_index(e.index()) != PoolBase::npos) {
                    pool.remove(e);
                }
            }
        });
    }
    for (const Entity e : live) {
        membership_.clear(e.index());
    }
}

void World::end_frame() {
    for (auto& pool : pools_) {
        if (pool) {
            pool->removals.end_frame();
        }
    }
}

} // namespace engine
