#pragma once

// Sparse-set component storage. One pool per component type: a paged sparse array maps an entity
// index to its dense slot and to the generation that holds it (so that a lookup by id need not read
// the dense entity), and packed columns (`Column`) hold the entities, the added/changed ticks and
// the values. Removal swaps the last element into the hole, so the dense order is NOT
// insertion order; it is deterministic for a given sequence of operations. Tag types (empty
// structs) store no values. Pools are not thread-safe; the world serialises structural changes.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/ecs/column.hpp"
#include "engine/ecs/entity.hpp"
#include "engine/ecs/pool_membership.hpp"
#include "engine/ecs/tick.hpp"

namespace engine {

// Entities that lost a component (or were despawned), kept for two frames like events. Each reader
// keeps a sequence cursor. Only recorded while some reader exists.
struct RemovalLog {
    std::vector<Entity> entries;
    std::uint64_t first_seq = 0; // sequence number of entries[0]
    std::size_t frame_start = 0; // first entry of the current frame
    std::uint32_t readers = 0;

    [[nodiscard]] std::uint64_t end_seq() const noexcept { return first_seq + entries.size(); }
    // Drops what was recorded before the previous frame boundary.
    void end_frame() {
        entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(frame_start));
        first_seq += frame_start;
        frame_start = entries.size();
    }
};

class PoolBase {
public:
    static constexpr std::uint32_t npos = UINT32_MAX;
    static constexpr std::uint32_t page_bits = 12;
    static constexpr std::uint32_t page_size = 1U << page_bits;

    // Out of line (storage.cpp) with the rest of the type-independent bookkeeping: the vtable and
    // these functions are compiled once, not in every unit that touches a pool.
    virtual ~PoolBase();
    PoolBase();
    PoolBase(const PoolBase&) = delete;
    PoolBase& operator=(const PoolBase&) = delete;

    // Dense slot of a live entity's index, or npos. The generation is not checked: only for indices
    // of live entities.
    [[nodiscard, gnu::always_inline]] std::uint32_t slot_of_index(std::uint32_t index) const noexcept {
        const SparsePage* page = find_page(index);
        return page == nullptr ? npos : page->slots[index & (page_size - 1)];
    }
    // Dense slot of `e`, or npos when absent or stale.
    [[nodiscard]] std::uint32_t slot_of(Entity e) const noexcept {
        const SparsePage* page = find_page(e.index());
        if (page == nullptr) [[unlikely]] {
            return npos;
        }
        const std::uint32_t at = e.index() & (page_size - 1);
        return page->generations[at] == e.generation() ? page->slots[at] : npos;
    }
    [[nodiscard]] bool contains(Entity e) const noexcept { return slot_of(e) != npos; }

    // Changes whenever an element is added, removed or moved to another slot (never when a value
    // is replaced): while it stays, every dense slot holds the entity it held. A system that visits
    // the same entities every run keeps their slots with it (see SlotList).
    [[nodiscard]] std::uint64_t layout_version() const noexcept { return layout_version_; }

    // No added or changed tick in the pool is newer than this. Whatever writes a tick, or hands out
    // what may write one (a mutable fetch of a query, a `Tracked`, a `SlotWriter`), raises it to
    // that tick first, so a change scan (`Changed<T>`, `Added<T>`) that is not older than it finds
    // nothing and is skipped. Removals do not raise it: the ticks that stay keep their values.
    [[nodiscard]] Tick newest_change() const noexcept { return newest_change_; }
    void note_change(Tick tick) noexcept {
        if (tick > newest_change_) {
            newest_change_ = tick;
        }
    }

    [[nodiscard]] std::size_t size() const noexcept { return dense_.size(); }
    [[nodiscard]] const Entity* entities() const noexcept { return dense_.data(); }
    // A caller that writes through the mutable tick accessors raises `note_change` first.
    [[nodiscard]] Tick& added_tick(std::uint32_t slot) noexcept { return added_[slot]; }
    [[nodiscard]] Tick& changed_tick(std::uint32_t slot) noexcept { return changed_[slot]; }
    [[nodiscard]] Tick* added_ticks() noexcept { return added_.data(); }
    [[nodiscard]] Tick* changed_ticks() noexcept { return changed_.data(); }
    [[nodiscard]] Tick added_tick(std::uint32_t slot) const noexcept { return added_[slot]; }
    [[nodiscard]] Tick changed_tick(std::uint32_t slot) const noexcept { return changed_[slot]; }

    // Removes `e` when present; true when it was.
    bool remove(Entity e);

    virtual void clear() = 0;

    // Makes the pool record in `membership` under `id` the entity indices it holds elements of, and
    // from now on each one it takes an element of. Worlds of many pools do this for every pool; a
    // pool alone records nothing.
    void record_in(PoolMembership& membership, std::uint32_t id);

    RemovalLog removals;

protected:
    // Pushes the bookkeeping of a new element; the subclass pushes its value first.
    void push_entity(Entity e, Tick tick) {
        SparsePage& page = page_of(e.index());
        const std::uint32_t at = e.index() & (page_size - 1);
        page.slots[at] = dense_.size();
        page.generations[at] = e.generation();
        dense_.emplace_back(e);
        added_.emplace_back(tick);
        changed_.emplace_back(tick);
        note_change(tick);
        ++layout_version_;
        if (membership_ != nullptr) {
            membership_->set(e.index(), id_);
        }
    }
    void erase_slot(std::uint32_t slot);
    void clear_base();

    // Moves the value at `from` into `to` and pops the last value.
    virtual void move_value(std::uint32_t to, std::uint32_t last) = 0;

private:
    // The slots and the generations that hold them are kept apart: a query's lookups read only
    // slots, densely packed, while a lookup by id reads both at once (neither waits for the
    // other) instead of following the slot to the dense entity. The value's load waits for the
    // slot alone (the generation only settles a predicted branch), so the array on that path is
    // half the size it would be with eight-byte entries of slot and generation, which measured
    // slower for random gets. A slot of npos marks an index
    // without the component; its generation then means nothing.
    struct SparsePage {
        constexpr SparsePage() { std::fill_n(slots, page_size, npos); }
        std::uint32_t slots[page_size];
        std::uint32_t generations[page_size] = {};
    };
    // Every page of indices that no element of a pool has reached: each of its slots reads npos, so
    // a lookup takes the same path on every page and needs no test for a missing one. Shared by all
    // pools and never written.
    static const SparsePage absent_page;

    // The page of `index`, null past the table's end (the absent page where no page was made). The
    // compiler is told that the table holds no null, so a lookup tests for a page once.
    [[nodiscard, gnu::always_inline]] const SparsePage* find_page(std::uint32_t index) const noexcept {
        const std::uint32_t page = index >> page_bits;
        if (page >= sparse_.size()) {
            return nullptr;
        }
        const SparsePage* found = sparse_[page];
        if (found == nullptr) {
            __builtin_unreachable();
        }
        return found;
    }
    SparsePage& page_of(std::uint32_t index) {
        const std::uint32_t page = index >> page_bits;
        if (page < sparse_.size() && sparse_[page] != &absent_page) [[likely]] {
            return writable(page);
        }
        return make_page(page);
    }
    SparsePage& make_page(std::uint32_t page);
    // A page that holds an element (never the absent page).
    [[nodiscard]] SparsePage& writable(std::uint32_t page) noexcept { return *const_cast<SparsePage*>(sparse_[page]); }
    void set_slot(std::uint32_t index, std::uint32_t slot) noexcept {
        writable(index >> page_bits).slots[index & (page_size - 1)] = slot;
    }

    // The page table, &absent_page where no page was made; the pages themselves are owned by `pages_`.
    std::vector<const SparsePage*> sparse_;
    std::vector<std::unique_ptr<SparsePage>> pages_;
    Column<Entity> dense_;
    Column<Tick> added_;
    Column<Tick> changed_;
    std::uint64_t layout_version_ = 0;
    Tick newest_change_ = 0;
    PoolMembership* membership_ = nullptr;
    std::uint32_t id_ = 0;
};

template <class T>
inline constexpr bool is_tag_v = std::is_empty_v<T>&& std::is_default_constructible_v<T>;

template <class T>
class Pool final : public PoolBase {
public:
    // Inserts or replaces. A replacement counts as changed, not added. Returns the value.
    template <class U>
    T& insert(Entity e, U&& value, Tick tick) {
        if (const std::uint32_t slot = slot_of(e); slot != npos) {
            note_change(tick);
            changed_tick(slot) = tick;
            if constexpr (is_tag_v<T>) {
                return tag_;
            } else {
                values_[slot] = std::forward<U>(value);
                return values_[slot];
            }
        }
        if constexpr (is_tag_v<T>) {
            push_entity(e, tick);
            return tag_;
        } else {
            T& stored = values_.emplace_back(std::forward<U>(value));
            push_entity(e, tick);
            return stored;
        }
    }

    // The values, for `value_in`: the value at a slot is `value_in(values(), slot)`, which reads no
    // member of the pool (a tag type has one value for every slot).
    [[nodiscard]] T* values() noexcept {
        if constexpr (is_tag_v<T>) {
            return &tag_;
        } else {
            return values_.data();
        }
    }
    [[nodiscard]] const T* values() const noexcept {
        if constexpr (is_tag_v<T>) {
            return &tag_;
        } else {
            return values_.data();
        }
    }
    template <class V>
    [[nodiscard, gnu::always_inline]] static V* value_in(V* values, std::uint32_t slot) noexcept {
        if constexpr (is_tag_v<T>) {
            (void)slot;
            return values;
        } else {
            return values + slot;
        }
    }
    [[nodiscard]] T* value_at(std::uint32_t slot) noexcept { return value_in(values(), slot); }
    [[nodiscard]] const T* value_at(std::uint32_t slot) const noexcept { return value_in(values(), slot); }

    [[nodiscard]] T* find(Entity e) noexcept {
        const std::uint32_t slot = slot_of(e);
        return slot == npos ? nullptr : value_at(slot);
    }
    [[nodiscard]] const T* find(Entity e) const noexcept {
        const std::uint32_t slot = slot_of(e);
        return slot == npos ? nullptr : value_at(slot);
    }

    // Removes and returns the value (for moving a component out).
    std::optional<T> take(Entity e) {
        const std::uint32_t slot = slot_of(e);
        if (slot == npos) {
            return std::nullopt;
        }
        std::optional<T> out(std::move(*value_at(slot)));
        remove(e);
        return out;
    }

    void clear() override {
        clear_base();
        if constexpr (!is_tag_v<T>) {
            values_.clear();
        }
    }

private:
    void move_value(std::uint32_t to, std::uint32_t last) override {
        if constexpr (!is_tag_v<T>) {
            if (to != last) {
                values_[to] = std::move(values_[last]);
            }
            values_.pop_back();
        }
    }

    struct NoTag {};
    [[no_unique_address]] std::conditional_t<is_tag_v<T>, NoTag, Column<T>> values_;
    [[no_unique_address]] std::conditional_t<is_tag_v<T>, T, NoTag> tag_{};
};

} // namespace engine
