#pragma once

// The dense slots of a list of entities in one pool, kept by a system between runs. A system that
// visits the same entities every run (a hierarchy in walk order, a skeleton's joints) reads their
// items by slot (`Query::pool`, `Query::at_slot`, `slot_writer`) instead of looking each id up;
// the slots are looked up again, one lookup per entity, only when the pool's layout changed since
// the last refresh, the pool is another one, or the caller says the list changed. An entity absent from the
// pool, or stale, has the slot npos. Not thread-safe.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/ecs/storage.hpp"
#include "engine/ecs/tick.hpp"

namespace engine {

// The dense slot of `e` in `pool` for a list of entities that were mostly added to it together (a
// skeleton's joints): the slot after `previous` when it holds `e`, which reads the dense entity
// beside the last one, else a lookup by id. npos when absent or stale.
[[nodiscard]] inline std::uint32_t slot_after(const PoolBase& pool, Entity e, std::uint32_t previous) noexcept {
    const std::uint32_t next = previous + 1; // 0 after npos
    if (next < pool.size() && pool.entities()[next] == e) {
        return next;
    }
    return pool.slot_of(e);
}

// Writes a pool's items by dense slot, marking each one written changed as a mutable dereference of
// `Query::at_slot` does, for a loop that writes many: the pool's columns are read once (a store
// through an item would otherwise make the loop read them from the pool again at every slot).
// Valid while the pool keeps its layout.
template <class T>
class SlotWriter {
public:
    [[nodiscard]] T& operator[](std::uint32_t slot) const noexcept {
        changed_[slot] = this_run_;
        return values_[slot];
    }

private:
    // Made by `slot_writer`, which raises the pool's newest change.
    template <class U, class Q>
    friend SlotWriter<U> slot_writer(const Q& query) noexcept;
    SlotWriter(T* values, Tick* changed, Tick this_run) noexcept
        : values_(values), changed_(changed), this_run_(this_run) {}

    T* values_;
    Tick* changed_;
    Tick this_run_;
};

// The writer of the items `T&` of `query` (a query with the data item `T&` or `Opt<T&>`).
template <class T, class Q>
[[nodiscard]] SlotWriter<T> slot_writer(const Q& query) noexcept {
    static_assert(!is_tag_v<T>, "a tag has no value per slot");
    (void)&Q::template at_slot<T>; // refused unless the query writes T
    // The pool is the world's, which the query may write.
    auto& pool = const_cast<Pool<T>&>(query.template pool<T>());
    pool.note_change(query.this_run());
    return SlotWriter<T>(pool.values(), pool.changed_ticks(), query.this_run());
}

class SlotList {
public:
    // `entity_at(i) → Entity` gives the i-th entity of the list, of `count`. True when the slots were
    // looked up again.
    template <class EntityAt>
    bool refresh(const PoolBase& pool, std::size_t count, EntityAt&& entity_at, bool list_changed) {
        if (!list_changed && pool_ == &pool && layout_ == pool.layout_version() && slots_.size() == count) {
            return false;
        }
        slots_.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            slots_[i] = pool.slot_of(entity_at(i));
        }
        pool_ = &pool;
        layout_ = pool.layout_version();
        return true;
    }

    [[nodiscard]] std::uint32_t operator[](std::size_t i) const noexcept { return slots_[i]; }
    [[nodiscard]] std::size_t size() const noexcept { return slots_.size(); }
    [[nodiscard]] const std::uint32_t* data() const noexcept { return slots_.data(); }

private:
    std::vector<std::uint32_t> slots_;
    const PoolBase* pool_ = nullptr;
    std::uint64_t layout_ = 0;
};

} // namespace engine
