#pragma once

// System parameters. A system is a free function whose parameters declare what it touches; each
// parameter type P has a `SystemParam<P>` with
//   using State = …;                                   per-instance state, made once
//   static State init(World&, SystemAccess&);           declares the access, builds the state
//   static P fetch(State&, SystemContext&);             the value handed to one run
// Later layers add their own parameters (events, states, task pools) by specialising SystemParam.
//
// Parameters provided here: Query<…>, Read<T>, Write<T>, MaybeRead<T>, MaybeWrite<T>, Commands,
// Persistent<T>, Removals<T>, World& (exclusive), and grouped parameters (a struct with
// `using system_params = ParamList<…>;` whose members, in that order, are those parameters).

#include <algorithm>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/type_id.hpp"
#include "engine/ecs/access.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/world.hpp"

namespace engine {

struct SystemContext {
    World* world;
    CommandBuffer* commands;
    Tick last_run;
    Tick this_run;
    std::string_view missing_resource; // set by a fetch that found a required resource absent
};

template <class P>
struct SystemParam;

// ---- Resources ----

// Read access to a resource that must exist (the run fails with an error when it does not).
template <class T>
class Read {
public:
    Read() = default;
    Read(const ResourceBox<T>* box, Tick last_run) noexcept : box_(box), last_run_(last_run) {}
    const T& operator*() const noexcept { return box_->value; }
    const T* operator->() const noexcept { return &box_->value; }
    [[nodiscard]] const T& get() const noexcept { return box_->value; }
    [[nodiscard]] bool is_added() const noexcept { return box_->added > last_run_; }
    [[nodiscard]] bool is_changed() const noexcept { return box_->changed > last_run_; }

protected:
    const ResourceBox<T>* box_ = nullptr;
    Tick last_run_ = 0;
};

// Read access to an optional resource: test presence with `if (r)` (presence is a signal).
template <class T>
class MaybeRead : public Read<T> {
public:
    using Read<T>::Read;
    explicit operator bool() const noexcept { return this->box_ != nullptr; }
};

// Write access: mutable dereference marks the resource changed; see Tracked.
template <class T>
class Write : public Tracked<T> {
public:
    Write() = default;
    explicit Write(const Tracked<T>& t) noexcept : Tracked<T>(t) {}
};

template <class T>
class MaybeWrite : public Tracked<T> {
public:
    MaybeWrite() = default;
    explicit MaybeWrite(const Tracked<T>& t) noexcept : Tracked<T>(t) {}
};

namespace detail {

template <class T>
Tracked<T> tracked_resource(SystemContext& ctx) {
    ResourceBox<T>* box = ctx.world->find_resource_box<T>();
    if (box == nullptr) {
        return {};
    }
    return Tracked<T>(&box->value, &box->added, &box->changed, ctx.last_run, ctx.this_run);
}

template <class T>
void declare_resource(World& world, SystemAccess& access, bool write) {
    const std::uint32_t id = world.type_id<T>();
    write ? access.write_resource(id) : access.read_resource(id);
    access.main_thread = access.main_thread || is_main_thread_only_v<T>;
}

} // namespace detail

template <class T>
struct SystemParam<Read<T>> {
    struct State {};
    static State init(World& w, SystemAccess& a) {
        detail::declare_resource<T>(w, a, false);
        return {};
    }
    static Read<T> fetch(State&, SystemContext& ctx) {
        const ResourceBox<T>* box = ctx.world->find_resource_box<T>();
        if (box == nullptr) {
            ctx.missing_resource = type_name<T>();
        }
        return Read<T>(box, ctx.last_run);
    }
};

template <class T>
struct SystemParam<MaybeRead<T>> {
    struct State {};
    static State init(World& w, SystemAccess& a) {
        detail::declare_resource<T>(w, a, false);
        return {};
    }
    static MaybeRead<T> fetch(State&, SystemContext& ctx) {
        return MaybeRead<T>(ctx.world->find_resource_box<T>(), ctx.last_run);
    }
};

template <class T>
struct SystemParam<Write<T>> {
    struct State {};
    static State init(World& w, SystemAccess& a) {
        detail::declare_resource<T>(w, a, true);
        return {};
    }
    static Write<T> fetch(State&, SystemContext& ctx) {
        Tracked<T> t = detail::tracked_resource<T>(ctx);
        if (!t) {
            ctx.missing_resource = type_name<T>();
        }
        return Write<T>(t);
    }
};

template <class T>
struct SystemParam<MaybeWrite<T>> {
    struct State {};
    static State init(World& w, SystemAccess& a) {
        detail::declare_resource<T>(w, a, true);
        return {};
    }
    static MaybeWrite<T> fetch(State&, SystemContext& ctx) { return MaybeWrite<T>(detail::tracked_resource<T>(ctx)); }
};

// ---- Queries ----

template <class D, class... Fs>
struct SystemParam<Query<D, Fs...>> {
    using Q = Query<D, Fs...>;
    using State = typename Q::State;
    static State init(World& w, SystemAccess& a) {
        Q::declare(w, a);
        return Q::init_state(w);
    }
    static Q fetch(State& s, SystemContext& ctx) { return Q(*ctx.world, s, ctx.last_run, ctx.this_run); }
};

// ---- Commands ----

template <>
struct SystemParam<Commands> {
    struct State {};
    static State init(World&, SystemAccess&) { return {}; }
    static Commands fetch(State&, SystemContext& ctx) { return Commands(*ctx.world, *ctx.commands); }
};

// ---- Per-instance state ----

// State of one system instance, default-constructed before its first run and kept between runs.
// One function registered twice has two independent states.
template <class T>
class Persistent {
public:
    explicit Persistent(T* value) noexcept : value_(value) {}
    T& operator*() const noexcept { return *value_; }
    T* operator->() const noexcept { return value_; }
    [[nodiscard]] T& get() const noexcept { return *value_; }

private:
    T* value_;
};

template <class T>
struct SystemParam<Persistent<T>> {
    using State = T;
    static State init(World&, SystemAccess&) { return T{}; }
    static Persistent<T> fetch(State& s, SystemContext&) { return Persistent<T>(&s); }
};

// ---- Removal detection ----

// Entities that lost `T` or were despawned since this reader last read, kept two frames (World::end_frame).
template <class T>
class Removals {
public:
    Removals(RemovalLog* log, std::uint64_t* cursor) noexcept : log_(log), cursor_(cursor) {}

    // The entities not yet seen by this reader, oldest first; marks them seen.
    std::vector<Entity> read() {
        const std::uint64_t from = std::max(*cursor_, log_->first_seq);
        std::vector<Entity> out(log_->entries.begin() + static_cast<std::ptrdiff_t>(from - log_->first_seq),
                                log_->entries.end());
        *cursor_ = log_->end_seq();
        return out;
    }
    [[nodiscard]] bool is_empty() const noexcept { return std::max(*cursor_, log_->first_seq) == log_->end_seq(); }

private:
    RemovalLog* log_;
    std::uint64_t* cursor_;
};

template <class T>
struct SystemParam<Removals<T>> {
    struct State {
        RemovalLog* log;
        std::uint64_t cursor;
    };
    static State init(World& w, SystemAccess& a) {
        a.read_component(w.type_id<T>());
        RemovalLog& log = w.pool<T>().removals;
        ++log.readers;
        return State{&log, log.end_seq()};
    }
    static Removals<T> fetch(State& s, SystemContext&) { return Removals<T>(s.log, &s.cursor); }
};

// ---- Exclusive access ----

template <>
struct SystemParam<World&> {
    struct State {};
    static State init(World&, SystemAccess& a) {
        a.exclusive = true;
        return {};
    }
    static World& fetch(State&, SystemContext& ctx) { return *ctx.world; }
};

// ---- Grouped parameters ----

template <class... Ps>
struct ParamList {};

template <class G>
concept ParamGroup = requires {
    typename G::system_params;
};

namespace detail {
template <class G, class L>
struct GroupParam;
template <class G, class... Ps>
struct GroupParam<G, ParamList<Ps...>> {
    using State = std::tuple<typename SystemParam<Ps>::State...>;
    static State init(World& w, SystemAccess& a) { return State{SystemParam<Ps>::init(w, a)...}; }
    static G fetch(State& s, SystemContext& ctx) {
        return std::apply([&](auto&... st) { return G{SystemParam<Ps>::fetch(st, ctx)...}; }, s);
    }
};
} // namespace detail

template <ParamGroup G>
struct SystemParam<G> : detail::GroupParam<G, typename G::system_params> {};

} // namespace engine
