#pragma once

// Queries: `Query<Data<Entity, const Position&, Velocity&, Opt<const Npc&>>, With<A>, Without<B>,
// Or<Changed<C>, Added<D>>>`.
//
// Data items: `Entity`; `const T&`; `T&`, handed out as `Tracked<T>` (a mutable dereference marks the
// component changed); `Opt<const T&>` (a pointer, null when absent) and `Opt<T&>` (an empty Tracked
// when absent). Filters: `With<T>`, `Without<T>`, `Added<T>`, `Changed<T>` (both relative to the
// running system instance's last run; added counts as changed) and `Or<F...>`.
//
// Order: a query visits entities in the dense order of its driving pool, the smallest pool among its
// required components. That order is deterministic for a given sequence of operations and stable
// during a system run, but it is NOT insertion order. A query with no required component visits all
// live entities in index order.
//
// Thread-safety: a Query object is used by one thread at a time; `for_each_in` on disjoint ranges may
// run concurrently (that is what `par_for_each` does).

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "engine/ecs/access.hpp"
#include "engine/ecs/world.hpp"

namespace engine {

template <class... Ts>
struct Data {};
template <class T>
struct Opt {};
template <class T>
struct With {};
template <class T>
struct Without {};
template <class T>
struct Added {};
template <class T>
struct Changed {};
template <class... Fs>
struct Or {};

enum class QueryErrorKind {
    NoSuchEntity,      // the id is stale or was never spawned
    QueryDoesNotMatch, // live, but lacks a component or fails a filter
    NoEntities,        // single(): none matched
    MultipleEntities,  // single(): more than one matched
};

struct QueryError {
    QueryErrorKind kind;
    Entity entity;
    bool operator==(const QueryError&) const = default;
};

namespace detail {

struct IterCtx {
    Entity entity;
    std::uint32_t slot; // dense slot in the driving pool, npos when there is none
    const PoolBase* driver;
    Tick last_run;
    Tick this_run;
};

// The per-entity steps of a query are forced inline: they run for every entity and pool, each call
// would cost more than its body, and the compiler's own choice varies with the size of the caller.
[[gnu::always_inline]] inline std::uint32_t slot_in(const PoolBase* pool, const IterCtx& c) noexcept {
    return pool == c.driver ? c.slot : pool->slot_of_index(c.entity.index());
}

// A pool that `init` has set, never null. Saying so lets a query's get() drop its path for queries
// without a required pool, whose stores kept a loop of random gets from holding the pool's sparse
// array in registers (a third more time per get).
[[gnu::always_inline]] inline const PoolBase* set_pool(const PoolBase* pool) noexcept {
    if (pool == nullptr) {
        __builtin_unreachable();
    }
    return pool;
}

// What a fetch reads at a slot, taken from its pool by start() once per run of lookups: the
// values, and for a mutable item the ticks that mark it changed (starting a mutable item raises its
// pool's newest change to the run's tick: any of its items may be written).
template <class T>
struct ReadColumns {
    const T* values = nullptr;
    [[gnu::always_inline]] void start(Pool<T>& pool, Tick) noexcept { values = pool.values(); }
    [[gnu::always_inline]] const T& at(std::uint32_t slot) const noexcept { return *Pool<T>::value_in(values, slot); }
};
template <class T>
struct WriteColumns {
    T* values = nullptr;
    Tick* added = nullptr;
    Tick* changed = nullptr;
    [[gnu::always_inline]] void start(Pool<T>& pool, Tick this_run) noexcept {
        pool.note_change(this_run);
        values = pool.values();
        added = pool.added_ticks();
        changed = pool.changed_ticks();
    }
    [[gnu::always_inline]] Tracked<T> at(std::uint32_t slot, const IterCtx& c) const noexcept {
        return Tracked<T>(Pool<T>::value_in(values, slot), added + slot, changed + slot, c.last_run, c.this_run);
    }
};

template <class D>
struct Fetch;

template <>
struct Fetch<Entity> {
    using Item = Entity;
    void init(World&) {}
    static void declare(World&, SystemAccess&) {}
    [[nodiscard]] const PoolBase* driver_candidate() const noexcept { return nullptr; }
    [[gnu::always_inline]] void start(Tick) noexcept {}
    [[gnu::always_inline]] bool prepare(const IterCtx&) noexcept { return true; }
    [[gnu::always_inline]] Item fetch(const IterCtx& c) const noexcept { return c.entity; }
};

template <class T>
struct Fetch<const T&> {
    using Item = const T&;
    Pool<T>* pool = nullptr;
    ReadColumns<T> columns;
    std::uint32_t slot = 0;
    void init(World& w) { pool = &w.pool<T>(); }
    static void declare(World& w, SystemAccess& a) { a.read_component(w.type_id<T>()); }
    [[nodiscard]] const PoolBase* driver_candidate() const noexcept { return set_pool(pool); }
    [[gnu::always_inline]] void start(Tick this_run) noexcept { columns.start(*pool, this_run); }
    [[gnu::always_inline]] bool prepare(const IterCtx& c) noexcept {
        slot = slot_in(pool, c);
        return slot != PoolBase::npos;
    }
    [[gnu::always_inline]] Item fetch(const IterCtx&) const noexcept { return columns.at(slot); }
};

template <class T>
struct Fetch<T&> {
    using Item = Tracked<T>;
    Pool<T>* pool = nullptr;
    WriteColumns<T> columns;
    std::uint32_t slot = 0;
    void init(World& w) { pool = &w.pool<T>(); }
    static void declare(World& w, SystemAccess& a) { a.write_component(w.type_id<T>()); }
    [[nodiscard]] const PoolBase* driver_candidate() const noexcept { return set_pool(pool); }
    [[gnu::always_inline]] void start(Tick this_run) noexcept { columns.start(*pool, this_run); }
    [[gnu::always_inline]] bool prepare(const IterCtx& c) noexcept {
        slot = slot_in(pool, c);
        return slot != PoolBase::npos;
    }
    [[gnu::always_inline]] Item fetch(const IterCtx& c) const noexcept { return columns.at(slot, c); }
};

template <class T>
struct Fetch<Opt<const T&>> {
    using Item = const T*;
    Pool<T>* pool = nullptr;
    ReadColumns<T> columns;
    std::uint32_t slot = 0;
    void init(World& w) { pool = &w.pool<T>(); }
    static void declare(World& w, SystemAccess& a) { a.read_component(w.type_id<T>()); }
    [[nodiscard]] const PoolBase* driver_candidate() const noexcept { return nullptr; }
    [[gnu::always_inline]] void start(Tick this_run) noexcept { columns.start(*pool, this_run); }
    [[gnu::always_inline]] bool prepare(const IterCtx& c) noexcept {
        slot = slot_in(pool, c);
        return true;
    }
    [[gnu::always_inline]] Item fetch(const IterCtx&) const noexcept {
        return slot == PoolBase::npos ? nullptr : &columns.at(slot);
    }
};

template <class T>
struct Fetch<Opt<T&>> {
    using Item = Tracked<T>;
    Pool<T>* pool = nullptr;
    WriteColumns<T> columns;
    std::uint32_t slot = 0;
    void init(World& w) { pool = &w.pool<T>(); }
    static void declare(World& w, SystemAccess& a) { a.write_component(w.type_id<T>()); }
    [[nodiscard]] const PoolBase* driver_candidate() const noexcept { return nullptr; }
    [[gnu::always_inline]] void start(Tick this_run) noexcept { columns.start(*pool, this_run); }
    [[gnu::always_inline]] bool prepare(const IterCtx& c) noexcept {
        slot = slot_in(pool, c);
        return true;
    }
    [[gnu::always_inline]] Item fetch(const IterCtx& c) const noexcept {
        return slot == PoolBase::npos ? Item{} : columns.at(slot, c);
    }
};

template <class F>
struct Filter;

// A filter's `may_match(last_run)` is false when no entity can pass it: a change filter whose pool
// holds nothing changed since the last run. A query with such a filter visits nothing.
template <class T>
struct PoolFilter {
    Pool<T>* pool = nullptr;
    void init(World& w) { pool = &w.pool<T>(); }
    static void declare(World& w, SystemAccess& a) { a.read_component(w.type_id<T>()); }
};

template <class T>
struct PresenceFilter : PoolFilter<T> {
    [[nodiscard]] static constexpr bool may_match(Tick) noexcept { return true; }
};

template <class T>
struct ChangeFilter : PoolFilter<T> {
    [[nodiscard]] bool may_match(Tick last_run) const noexcept { return this->pool->newest_change() > last_run; }
};

template <class T>
struct Filter<With<T>> : PresenceFilter<T> {
    [[nodiscard]] const PoolBase* driver_candidate() const noexcept { return set_pool(this->pool); }
    [[gnu::always_inline]] bool test(const IterCtx& c) const noexcept {
        return slot_in(this->pool, c) != PoolBase::npos;
    }
};

template <class T>
struct Filter<Without<T>> : PresenceFilter<T> {
    [[nodiscard]] const PoolBase* driver_candidate() const noexcept { return nullptr; }
    [[gnu::always_inline]] bool test(const IterCtx& c) const noexcept {
        return this->pool->slot_of_index(c.entity.index()) == PoolBase::npos;
    }
};

template <class T>
struct Filter<Added<T>> : ChangeFilter<T> {
    [[nodiscard]] const PoolBase* driver_candidate() const noexcept { return set_pool(this->pool); }
    [[gnu::always_inline]] bool test(const IterCtx& c) const noexcept {
        const std::uint32_t slot = slot_in(this->pool, c);
        return slot != PoolBase::npos && this->pool->added_tick(slot) > c.last_run;
    }
};

template <class T>
struct Filter<Changed<T>> : ChangeFilter<T> {
    [[nodiscard]] const PoolBase* driver_candidate() const noexcept { return set_pool(this->pool); }
    [[gnu::always_inline]] bool test(const IterCtx& c) const noexcept {
        const std::uint32_t slot = slot_in(this->pool, c);
        return slot != PoolBase::npos && this->pool->changed_tick(slot) > c.last_run;
    }
};

template <class... Fs>
struct Filter<Or<Fs...>> {
    std::tuple<Filter<Fs>...> inner;
    void init(World& w) {
        std::apply([&](auto&... f) { (f.init(w), ...); }, inner);
    }
    static void declare(World& w, SystemAccess& a) { (Filter<Fs>::declare(w, a), ...); }
    [[nodiscard]] const PoolBase* driver_candidate() const noexcept { return nullptr; }
    [[nodiscard]] bool may_match(Tick last_run) const noexcept {
        return std::apply([&](const auto&... f) { return (f.may_match(last_run) || ...); }, inner);
    }
    [[gnu::always_inline]] bool test(const IterCtx& c) const noexcept {
        return test_any(c, std::index_sequence_for<Fs...>{});
    }

private:
    template <std::size_t... I>
    [[gnu::always_inline]] bool test_any(const IterCtx& c, std::index_sequence<I...>) const noexcept {
        return (std::get<I>(inner).test(c) || ...);
    }
};

template <class... Items>
struct ItemOf {
    using type = std::tuple<Items...>;
};
template <class Item>
struct ItemOf<Item> {
    using type = Item;
};

// What get()/single() hold: a lone `const T&` item travels as a reference_wrapper.
template <class Item>
struct StoredItem {
    using type = Item;
};
template <class T>
struct StoredItem<const T&> {
    using type = std::reference_wrapper<const T>;
};

} // namespace detail

template <class... Ds, class... Fs>
class Query<Data<Ds...>, Fs...> {
public:
    // One data item, or a tuple of them.
    using Item = typename detail::ItemOf<typename detail::Fetch<Ds>::Item...>::type;
    // The value of get() and single(): Item, except that a lone `const T&` is a reference_wrapper.
    using Result = std::expected<typename detail::StoredItem<Item>::type, QueryError>;

    struct State {
        std::tuple<detail::Fetch<Ds>...> fetches;
        std::tuple<detail::Filter<Fs>...> filters;
    };

    static State init_state(World& world) {
        State s;
        std::apply([&](auto&... f) { (f.init(world), ...); }, s.fetches);
        std::apply([&](auto&... f) { (f.init(world), ...); }, s.filters);
        return s;
    }
    static void declare(World& world, SystemAccess& access) {
        (detail::Fetch<Ds>::declare(world, access), ...);
        (detail::Filter<Fs>::declare(world, access), ...);
    }

    Query(World& world, const State& state, Tick last_run, Tick this_run)
        : world_(&world), state_(state), last_run_(last_run), this_run_(this_run) {}

    // Calls fn(items...) for every match, in query order.
    template <class Fn>
    void for_each(Fn&& fn) {
        for_each_in(0, partition_size(), fn);
    }

    // The range [0, partition_size()) that `for_each_in` splits (dense slots of the driving pool, or
    // entity indices when there is none).
    [[nodiscard]] std::size_t partition_size() const noexcept { return partition_size_of(driver()); }

    // Raises the newest change of each pool that the query writes to its run's tick, as a visit
    // does: when that is done first, concurrent visits of parts only read it.
    void note_writes() noexcept {
        State local = state_;
        start(local, this_run_);
    }

    // Visits the matches in one part of the partition. Parts may be visited concurrently once
    // `note_writes` was called.
    template <class Fn>
    void for_each_in(std::size_t begin, std::size_t end, Fn& fn) {
        if (!may_match()) {
            return;
        }
        State local = state_;
        start(local, this_run_);
        const PoolBase* d = driver();
        if (d != nullptr) {
            const Entity* entities = d->entities();
            for (std::size_t i = begin; i < end; ++i) {
                visit(local, detail::IterCtx{entities[i], static_cast<std::uint32_t>(i), d, last_run_, this_run_}, fn);
            }
        } else {
            for (std::size_t i = begin; i < end; ++i) {
                if (auto e = world_->live_at(static_cast<std::uint32_t>(i))) {
                    visit(local, entity_ctx(*e), fn);
                }
            }
        }
    }

    // The items of one entity. Leaves the query as it was. When the query needs a component, the
    // entity is looked up in that pool first, by id and generation: being there proves the entity
    // live, so a get that matches reads one sparse entry and the values, as a lookup in a lone
    // pool does, and the world's entity table only when it does not match (to tell why). Forced
    // inline, so that a loop of gets keeps the pool's table and columns in registers: nothing in it
    // is a call, which would make the compiler read them again after each refusal.
    [[nodiscard, gnu::always_inline]] Result get(Entity e) {
        State local = state_;
        start(local, this_run_);
        if (const PoolBase* gate = required_pool(); gate != nullptr) {
            const std::uint32_t slot = gate->slot_of(e);
            if (slot == PoolBase::npos) {
                return std::unexpected(QueryError{
                    world_->contains(e) ? QueryErrorKind::QueryDoesNotMatch : QueryErrorKind::NoSuchEntity, e});
            }
            const detail::IterCtx c{e, slot, gate, last_run_, this_run_};
            if (!matches(local, c)) {
                return std::unexpected(QueryError{QueryErrorKind::QueryDoesNotMatch, e});
            }
            return Result(make_item(local, c));
        }
        if (!world_->contains(e)) {
            return std::unexpected(QueryError{QueryErrorKind::NoSuchEntity, e});
        }
        const detail::IterCtx c = entity_ctx(e);
        if (!matches(local, c)) {
            return std::unexpected(QueryError{QueryErrorKind::QueryDoesNotMatch, e});
        }
        return Result(make_item(local, c));
    }
    // Same as get(): mutability comes from the data items (`T&` gives Tracked<T>).
    [[nodiscard]] Result get_mut(Entity e) { return get(e); }

    [[nodiscard]] bool contains(Entity e) const {
        State local = state_;
        return world_->contains(e) && matches(local, entity_ctx(e));
    }

    // Exactly one match, else `NoEntities` or `MultipleEntities`.
    [[nodiscard]] Result single() {
        std::optional<Entity> first;
        bool multiple = false;
        for_each_entity_until([&](Entity e) {
            if (first) {
                multiple = true;
                return false;
            }
            first = e;
            return true;
        });
        if (!first) {
            return std::unexpected(QueryError{QueryErrorKind::NoEntities, Entity{}});
        }
        if (multiple) {
            return std::unexpected(QueryError{QueryErrorKind::MultipleEntities, Entity{}});
        }
        return get(*first);
    }

    [[nodiscard]] std::size_t count() {
        std::size_t n = 0;
        for_each_entity_until([&](Entity) {
            ++n;
            return true;
        });
        return n;
    }
    [[nodiscard]] bool is_empty() {
        bool empty = true;
        for_each_entity_until([&](Entity) { return empty = false; });
        return empty;
    }

    // Forward iteration: `for (auto [e, pos] : query)`. An iterator keeps its own copy of the query's
    // fetch state and the driving pool chosen when iteration began.
    class iterator {
    public:
        iterator() = default;
        iterator(const Query* q, const PoolBase* driver, std::size_t i, std::size_t end)
            : q_(q), driver_(driver), state_(q->state_), i_(i), end_(end) {
            start(state_, q->this_run_);
            settle();
        }
        Item operator*() const { return make_item(state_, ctx()); }
        iterator& operator++() {
            ++i_;
            settle();
            return *this;
        }
        bool operator==(const iterator& o) const noexcept { return i_ == o.i_; }

    private:
        detail::IterCtx ctx() const noexcept {
            if (driver_ != nullptr) {
                return detail::IterCtx{driver_->entities()[i_], static_cast<std::uint32_t>(i_), driver_, q_->last_run_,
                                       q_->this_run_};
            }
            return q_->entity_ctx(*q_->world_->live_at(static_cast<std::uint32_t>(i_)));
        }
        void settle() {
            for (; i_ < end_; ++i_) {
                if (driver_ == nullptr && !q_->world_->live_at(static_cast<std::uint32_t>(i_))) {
                    continue;
                }
                if (matches(state_, ctx())) {
                    return;
                }
            }
        }
        const Query* q_ = nullptr;
        const PoolBase* driver_ = nullptr;
        State state_{};
        std::size_t i_ = 0;
        std::size_t end_ = 0;
    };

    iterator begin() {
        const PoolBase* d = driver();
        const std::size_t n = partition_size_of(d);
        return iterator(this, d, may_match() ? 0 : n, n);
    }
    iterator end() {
        const PoolBase* d = driver();
        const std::size_t n = partition_size_of(d);
        return iterator(this, d, n, n);
    }

    [[nodiscard]] Tick last_run() const noexcept { return last_run_; }
    [[nodiscard]] Tick this_run() const noexcept { return this_run_; }

    // Access by dense slot, for slots kept in a SlotList: the pool of the data item on `T` (`const
    // T&`, `T&` or an Opt of them), and the item `T&` at a slot of it, which marks the component
    // changed on a mutable dereference as a fetched item does. The caller sees to it that the slot
    // is one of that pool and that its entity passes the query's filters.
    template <class T>
    [[nodiscard]] const Pool<T>& pool() const noexcept {
        return *pool_of<T>(std::index_sequence_for<Ds...>{});
    }
    template <class T>
    [[nodiscard]] Tracked<T> at_slot(std::uint32_t slot) const noexcept {
        static_assert((std::is_same_v<Ds, T&> || ...) || (std::is_same_v<Ds, Opt<T&>> || ...),
                      "at_slot needs a data item T& or Opt<T&>");
        Pool<T>* p = pool_of<T>(std::index_sequence_for<Ds...>{});
        p->note_change(this_run_);
        return Tracked<T>(p->value_at(slot), &p->added_tick(slot), &p->changed_tick(slot), last_run_, this_run_);
    }

private:
    template <class T, std::size_t... I>
    [[nodiscard]] Pool<T>* pool_of(std::index_sequence<I...>) const noexcept {
        Pool<T>* found = nullptr;
        const auto consider = [&](const auto& fetch) {
            if constexpr (requires {
                              requires std::is_same_v < decltype(fetch.pool), Pool<T>
                              * > ;
                          }) {
                found = fetch.pool;
            }
        };
        (consider(std::get<I>(state_.fetches)), ...);
        return found;
    }

    [[nodiscard]] std::size_t partition_size_of(const PoolBase* d) const noexcept {
        return d != nullptr ? d->size() : world_->entity_slot_count();
    }

    // The context of an entity looked up by id, outside any iteration.
    [[nodiscard]] detail::IterCtx entity_ctx(Entity e) const noexcept {
        return detail::IterCtx{e, PoolBase::npos, nullptr, last_run_, this_run_};
    }

    // False when a filter lets nothing pass (see PoolFilter).
    [[nodiscard]] bool may_match() const noexcept {
        return std::apply([&](const auto&... f) { return (f.may_match(last_run_) && ...); }, state_.filters);
    }

    // The first pool that every match must be in, or null.
    const PoolBase* required_pool() const noexcept {
        const PoolBase* first = nullptr;
        auto consider = [&](const PoolBase* p) {
            if (first == nullptr) {
                first = p;
            }
        };
        std::apply([&](const auto&... f) { (consider(f.driver_candidate()), ...); }, state_.fetches);
        std::apply([&](const auto&... f) { (consider(f.driver_candidate()), ...); }, state_.filters);
        return first;
    }

    const PoolBase* driver() const noexcept {
        const PoolBase* best = nullptr;
        auto consider = [&](const PoolBase* p) {
            if (p != nullptr && (best == nullptr || p->size() < best->size())) {
                best = p;
            }
        };
        std::apply([&](const auto&... f) { (consider(f.driver_candidate()), ...); }, state_.fetches);
        std::apply([&](const auto&... f) { (consider(f.driver_candidate()), ...); }, state_.filters);
        return best;
    }

    // Reads what the fetches keep for a run of lookups (their pools' columns): in a loop of gets or
    // of an iteration the compiler then keeps it in a register instead of reading it for each match.
    [[gnu::always_inline]] static void start(State& s, Tick this_run) noexcept {
        start_all(s, this_run, std::index_sequence_for<Ds...>{});
    }
    template <std::size_t... I>
    [[gnu::always_inline]] static void start_all(State& s, Tick this_run, std::index_sequence<I...>) noexcept {
        (std::get<I>(s.fetches).start(this_run), ...);
    }

    // The per-entity steps below index the state's tuples directly rather than through std::apply
    // and a generic lambda: the compiler does not always inline those (it depends on the size of the
    // caller), and an out-of-line step per entity costs more than the step itself.
    [[gnu::always_inline]] static bool matches(State& s, const detail::IterCtx& c) noexcept {
        return prepare_all(s, c, std::index_sequence_for<Ds...>{}) && test_all(s, c, std::index_sequence_for<Fs...>{});
    }
    template <std::size_t... I>
    [[gnu::always_inline]] static bool prepare_all(State& s, const detail::IterCtx& c,
                                                   std::index_sequence<I...>) noexcept {
        return (std::get<I>(s.fetches).prepare(c) && ...);
    }
    template <std::size_t... I>
    [[gnu::always_inline]] static bool test_all(const State& s, const detail::IterCtx& c,
                                                std::index_sequence<I...>) noexcept {
        return (std::get<I>(s.filters).test(c) && ...);
    }

    static Item make_item(const State& s, const detail::IterCtx& c) {
        return make_item_at(s, c, std::index_sequence_for<Ds...>{});
    }
    template <std::size_t... I>
    [[gnu::always_inline]] static Item make_item_at(const State& s, const detail::IterCtx& c,
                                                    std::index_sequence<I...>) {
        return Item(std::get<I>(s.fetches).fetch(c)...);
    }

    template <class Fn>
    [[gnu::always_inline]] static void visit(State& s, const detail::IterCtx& c, Fn& fn) {
        if (matches(s, c)) {
            call_at(s, c, fn, std::index_sequence_for<Ds...>{});
        }
    }
    template <class Fn, std::size_t... I>
    [[gnu::always_inline]] static void call_at(const State& s, const detail::IterCtx& c, Fn& fn,
                                               std::index_sequence<I...>) {
        fn(std::get<I>(s.fetches).fetch(c)...);
    }

    // fn(Entity) → bool (false stops).
    template <class Fn>
    void for_each_entity_until(Fn&& fn) {
        if (!may_match()) {
            return;
        }
        State local = state_;
        const PoolBase* d = driver();
        const std::size_t n = partition_size();
        for (std::size_t i = 0; i < n; ++i) {
            detail::IterCtx c{};
            if (d != nullptr) {
                c = detail::IterCtx{d->entities()[i], static_cast<std::uint32_t>(i), d, last_run_, this_run_};
            } else if (auto e = world_->live_at(static_cast<std::uint32_t>(i))) {
                c = entity_ctx(*e);
            } else {
                continue;
            }
            if (matches(local, c) && !fn(c.entity)) {
                return;
            }
        }
    }

    World* world_;
    State state_;
    Tick last_run_;
    Tick this_run_;
};

template <class D, class... F>
Query<D, F...> World::query() {
    using Q = Query<D, F...>;
    return Q(*this, Q::init_state(*this), 0, change_tick_);
}

} // namespace engine

template <>
struct fmt::formatter<engine::QueryError> : fmt::formatter<std::string_view> {
    auto format(const engine::QueryError& e, format_context& ctx) const {
        switch (e.kind) {
        case engine::QueryErrorKind::NoSuchEntity:
            return fmt::format_to(ctx.out(), "The entity {} does not exist", e.entity);
        case engine::QueryErrorKind::QueryDoesNotMatch:
            return fmt::format_to(ctx.out(), "The entity {} does not match the query", e.entity);
        case engine::QueryErrorKind::NoEntities:
            return fmt::format_to(ctx.out(), "No entities fit the query");
        case engine::QueryErrorKind::MultipleEntities:
            return fmt::format_to(ctx.out(), "Multiple entities fit the query");
        }
        return ctx.out();
    }
};
