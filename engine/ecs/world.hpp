#pragma once

// The world: entities, component pools, resources and the change tick. Everything of a running
// game hangs off one World; nothing here is global. Not thread-safe: structural changes (spawn,
// despawn, insert, remove, resource insertion) happen on one thread at a time, at command flushes or
// in exclusive systems, and invalidate component references. A system's component references stay
// valid for its whole run.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/type_id.hpp"
#include "engine/core/type_id_map.hpp"
#include "engine/ecs/column.hpp"
#include "engine/ecs/entity.hpp"
#include "engine/ecs/storage.hpp"
#include "engine/ecs/tick.hpp"

namespace engine {

template <class D, class... F>
class Query;

// A resource type that may only be touched on the main thread (the audio device, the platform window
// table, the GUI context): declare `static constexpr bool main_thread_only = true;` in the type, or
// specialise this trait. A system that takes such a resource always runs on the main thread.
template <class T>
    struct is_main_thread_only : std::bool_constant < requires {
    requires T::main_thread_only;
} > {};
template <class T>
inline constexpr bool is_main_thread_only_v = is_main_thread_only<T>::value;

struct ResourceBoxBase {
    virtual ~ResourceBoxBase(); // out of line: one vtable, in world.cpp
    Tick added = 0;
    Tick changed = 0;
    bool main_thread_only = false;
};

template <class T>
struct ResourceBox final : ResourceBoxBase {
    template <class... A>
    explicit ResourceBox(A&&... args) : value(std::forward<A>(args)...) {}
    T value;
};

class World {
public:
    World() = default;
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- Entities ----

    Entity spawn();
    template <class... Cs>
    Entity spawn(Cs&&... components) {
        const Entity e = spawn();
        (insert_one(e, std::forward<Cs>(components)), ...);
        return e;
    }

    // Removes the entity with all its components. A child leaves its parent's `Children`; children of
    // a despawned parent become roots. False (and nothing happens) when `e` is not live.
    bool despawn(Entity e);
    // Despawns every live entity of `family` with all its components, each pool visited once for
    // all of them, and leaves every `Parent` and `Children` link alone: for a whole family whose
    // links stay among its members, once the caller has undone the links to outsiders (the
    // hierarchy's recursive despawn). An entity given twice is despawned once.
    void despawn_detached(std::span<const Entity> family);

    [[nodiscard]] bool contains(Entity e) const noexcept {
        return e.index() < generations_.size() && states_[e.index()] == SlotState::Alive &&
               generations_[e.index()] == e.generation();
    }
    [[nodiscard]] std::size_t entity_count() const noexcept { return alive_count_; }

    // A reserved id is allocated but not live: `contains` is false until `spawn_reserved`.
    // Command buffers use this so later commands can name an entity spawned earlier in the buffer.
    Entity reserve_entity();
    bool spawn_reserved(Entity e);
    bool release_reserved(Entity e);
    [[nodiscard]] bool is_reserved(Entity e) const noexcept {
        return e.index() < generations_.size() && states_[e.index()] == SlotState::Reserved &&
               generations_[e.index()] == e.generation();
    }

    // Visits every live entity in index order.
    template <class F>
    void for_each_entity(F&& fn) const {
        for (std::uint32_t i = 0; i < generations_.size(); ++i) {
            if (states_[i] == SlotState::Alive) {
                fn(Entity{i, generations_[i]});
            }
        }
    }
    [[nodiscard]] std::uint32_t entity_slot_count() const noexcept {
        return static_cast<std::uint32_t>(generations_.size());
    }
    // The live entity at `index`, if any.
    [[nodiscard]] std::optional<Entity> live_at(std::uint32_t index) const noexcept {
        if (index < generations_.size() && states_[index] == SlotState::Alive) {
            return Entity{index, generations_[index]};
        }
        return std::nullopt;
    }

    // ---- Components ----

    // Inserts or replaces components; false when `e` is not live. A replacement counts as changed,
    // not added.
    template <class... Cs>
    bool insert(Entity e, Cs&&... components) {
        if (!contains(e)) {
            return false;
        }
        (insert_one(e, std::forward<Cs>(components)), ...);
        return true;
    }

    // Removes components; true when `e` is live (whether or not it had them).
    template <class... Ts>
    bool remove(Entity e) {
        if (!contains(e)) {
            return false;
        }
        (pool<Ts>().remove(e), ...);
        return true;
    }

    template <class T>
    std::optional<T> take(Entity e) {
        if (!contains(e)) {
            return std::nullopt;
        }
        return pool<T>().take(e);
    }

    template <class T>
    [[nodiscard]] bool has(Entity e) const noexcept {
        const Pool<T>* p = find_pool<T>();
        return p != nullptr && p->contains(e);
    }

    // Null when absent or `e` is stale.
    template <class T>
    [[nodiscard]] const T* get(Entity e) const noexcept {
        const Pool<T>* p = find_pool<T>();
        return p == nullptr ? nullptr : p->find(e);
    }

    // Mutable access; marks the component changed at the current tick. Null when absent.
    template <class T>
    T* get_mut(Entity e) noexcept {
        Pool<T>* p = find_pool<T>();
        if (p == nullptr) {
            return nullptr;
        }
        const std::uint32_t slot = p->slot_of(e);
        if (slot == PoolBase::npos) {
            return nullptr;
        }
        p->note_change(change_tick_);
        p->changed_tick(slot) = change_tick_;
        return p->value_at(slot);
    }

    // Mutable access with the caller's tick window, for systems (`Tracked` marks on write).
    template <class T>
    Tracked<T> get_tracked(Entity e, Tick last_run, Tick this_run) noexcept {
        Pool<T>* p = find_pool<T>();
        const std::uint32_t slot = p == nullptr ? PoolBase::npos : p->slot_of(e);
        if (slot == PoolBase::npos) {
            return {};
        }
        p->note_change(this_run);
        return Tracked<T>(p->value_at(slot), &p->added_tick(slot), &p->changed_tick(slot), last_run, this_run);
    }

    template <class T>
    Pool<T>& pool() {
        const std::uint32_t id = types_.get_or_insert<T>();
        if (id < pools_.size() && pools_[id]) [[likely]] {
            return static_cast<Pool<T>&>(*pools_[id]);
        }
        return static_cast<Pool<T>&>(add_pool(id, std::make_unique<Pool<T>>()));
    }
    // Null when no component of the type was ever stored.
    template <class T>
    [[nodiscard]] Pool<T>* find_pool() noexcept {
        return static_cast<Pool<T>*>(find_slot(pools_, types_.find<T>()));
    }
    template <class T>
    [[nodiscard]] const Pool<T>* find_pool() const noexcept {
        return static_cast<const Pool<T>*>(find_slot(pools_, types_.find<T>()));
    }

    // The dense id of a type in this world (components and resources share the id space).
    template <class T>
    std::uint32_t type_id() {
        return types_.get_or_insert<T>();
    }

    // ---- Resources ----

    // Inserts or replaces. A replacement counts as changed, not added.
    template <class T>
    T& insert_resource(T value) {
        auto& slot = resource_slot<T>();
        if (slot) {
            auto& box = static_cast<ResourceBox<T>&>(*slot);
            box.value = std::move(value);
            box.changed = change_tick_;
            return box.value;
        }
        auto box = std::make_unique<ResourceBox<T>>(std::move(value));
        box->added = box->changed = change_tick_;
        box->main_thread_only = is_main_thread_only_v<T>;
        T& out = box->value;
        slot = std::move(box);
        return out;
    }

    // Default-constructs the resource unless it is present.
    template <class T>
    T& init_resource() {
        auto& slot = resource_slot<T>();
        if (!slot) {
            auto box = std::make_unique<ResourceBox<T>>();
            box->added = box->changed = change_tick_;
            box->main_thread_only = is_main_thread_only_v<T>;
            slot = std::move(box);
        }
        return static_cast<ResourceBox<T>&>(*slot).value;
    }

    template <class T>
    std::optional<T> remove_resource() {
        auto& slot = resource_slot<T>();
        if (!slot) {
            return std::nullopt;
        }
        std::optional<T> out(std::move(static_cast<ResourceBox<T>&>(*slot).value));
        slot.reset();
        return out;
    }

    template <class T>
    [[nodiscard]] bool contains_resource() const noexcept {
        return find_resource_box<T>() != nullptr;
    }
    template <class T>
    [[nodiscard]] const T* resource() const noexcept {
        const ResourceBox<T>* box = find_resource_box<T>();
        return box == nullptr ? nullptr : &box->value;
    }
    // Marks the resource changed.
    template <class T>
    T* resource_mut() noexcept {
        ResourceBox<T>* box = find_resource_box<T>();
        if (box == nullptr) {
            return nullptr;
        }
        box->changed = change_tick_;
        return &box->value;
    }
    // Null when the resource is absent.
    template <class T>
    [[nodiscard]] ResourceBox<T>* find_resource_box() noexcept {
        return static_cast<ResourceBox<T>*>(find_slot(resources_, types_.find<T>()));
    }
    template <class T>
    [[nodiscard]] const ResourceBox<T>* find_resource_box() const noexcept {
        return static_cast<const ResourceBox<T>*>(find_slot(resources_, types_.find<T>()));
    }

    // Takes the resource out of the world for the call `fn(T&, World&)`, then puts it back (unless fn
    // inserted a new one, which then wins). False when the resource is absent.
    template <class T, class F>
    bool with_resource_taken(F&& fn) {
        std::unique_ptr<ResourceBoxBase> box = std::move(resource_slot<T>());
        if (!box) {
            return false;
        }
        std::forward<F>(fn)(static_cast<ResourceBox<T>&>(*box).value, *this);
        box->changed = change_tick_;
        auto& slot = resource_slot<T>();
        if (!slot) {
            slot = std::move(box);
        }
        return true;
    }

    // ---- Ticks ----

    [[nodiscard]] Tick change_tick() const noexcept { return change_tick_; }
    // The tick of a system run that starts now; later writes outside it are newer.
    Tick increment_change_tick() noexcept { return change_tick_++; }

    // Ends a frame of the removal logs (two-frame lifetime). The app calls it once per frame.
    void end_frame();

    // ---- Queries ----

    // A query with no system: every change counts as new (last run 0).
    template <class D, class... F>
    Query<D, F...> query();

private:
    enum class SlotState : std::uint8_t { Free, Reserved, Alive };

    template <class C>
    void insert_one(Entity e, C&& component) {
        using T = std::remove_cvref_t<C>;
        pool<T>().insert(e, std::forward<C>(component), change_tick_);
    }

    template <class T>
    std::unique_ptr<ResourceBoxBase>& resource_slot() {
        return resource_slot(types_.get_or_insert<T>());
    }
    // Out of line, so that the tables' growth is compiled once, not for every type: the new pool
    // of a type id, and the resource table's entry of a type id, made when missing.
    PoolBase& add_pool(std::uint32_t id, std::unique_ptr<PoolBase> pool);
    std::unique_ptr<ResourceBoxBase>& resource_slot(std::uint32_t id);

    // The entry at `id` of a pool or resource table, null when the table is shorter.
    template <class Base>
    [[nodiscard]] static Base* find_slot(const std::vector<std::unique_ptr<Base>>& table, std::uint32_t id) noexcept {
        return id < table.size() ? table[id].get() : nullptr;
    }

    std::uint32_t allocate_index();
    void free_index(std::uint32_t index);
    // Despawn's removals in a world whose pools record in `membership_` (out of line: a world of
    // few pools never takes them), of one entity or of a family's live members.
    [[gnu::noinline]] void remove_from_recorded_pools(Entity e);
    [[gnu::noinline]] void remove_from_recorded_pools(std::span<const Entity> live);

    Column<std::uint32_t> generations_;
    Column<SlotState> states_;
    Column<std::uint32_t> free_;
    std::size_t alive_count_ = 0;

    // A despawn visits every pool of a world of few pools (their pages stay in cache), which costs
    // less than recording each element's pool in `membership_`; from this many pools on, every pool
    // records in it and a despawn visits the entity's own.
    static constexpr std::uint32_t pools_before_membership = 32;

    TypeIdMap types_;
    PoolMembership membership_; // of every pool in `pools_`, by type id, once there are enough
    std::uint32_t pool_count_ = 0;
    std::vector<std::unique_ptr<PoolBase>> pools_;
    std::vector<std::unique_ptr<ResourceBoxBase>> resources_;
    Tick change_tick_ = 1;
};

// One entity of a world, for per-entity command extensions (`entity(e).add(fn(EntityWorld&))`).
class EntityWorld {
public:
    EntityWorld(World& world, Entity entity) noexcept : world_(&world), entity_(entity) {}
    [[nodiscard]] Entity id() const noexcept { return entity_; }
    [[nodiscard]] World& world() noexcept { return *world_; }
    [[nodiscard]] bool is_live() const noexcept { return world_->contains(entity_); }
    template <class T>
    [[nodiscard]] const T* get() const noexcept {
        return world_->get<T>(entity_);
    }
    template <class T>
    T* get_mut() noexcept {
        return world_->get_mut<T>(entity_);
    }
    template <class T>
    [[nodiscard]] bool has() const noexcept {
        return world_->has<T>(entity_);
    }
    template <class... Cs>
    bool insert(Cs&&... components) {
        return world_->insert(entity_, std::forward<Cs>(components)...);
    }
    template <class... Ts>
    bool remove() {
        return world_->remove<Ts...>(entity_);
    }
    bool despawn() { return world_->despawn(entity_); }

private:
    World* world_;
    Entity entity_;
};

} // namespace engine
