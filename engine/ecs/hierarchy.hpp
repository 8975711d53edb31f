#pragma once

// Parent/child links. `Parent` and `Children` are ordinary components that only these functions (and
// the hierarchy commands) change, so both sides always agree:
// - children keep insertion order;
// - despawning a child removes it from its parent's `Children`; a non-recursive despawn of a parent
//   leaves its children as roots;
// - an operation that would make an entity its own ancestor is refused with a warning.
// A parent whose last child leaves loses its `Children` component.

#include <span>
#include <vector>

#include "engine/ecs/entity.hpp"

namespace engine {

class World;

class Parent {
public:
    explicit Parent(Entity parent) noexcept : parent_(parent) {}
    [[nodiscard]] Entity get() const noexcept { return parent_; }
    bool operator==(const Parent&) const = default;

private:
    friend struct HierarchyAccess;
    Entity parent_;
};

class Children {
public:
    Children() = default;
    [[nodiscard]] std::span<const Entity> entities() const noexcept { return children_; }
    [[nodiscard]] auto begin() const noexcept { return children_.begin(); }
    [[nodiscard]] auto end() const noexcept { return children_.end(); }
    [[nodiscard]] std::size_t size() const noexcept { return children_.size(); }
    [[nodiscard]] Entity operator[](std::size_t i) const noexcept { return children_[i]; }
    bool operator==(const Children&) const = default;

private:
    friend struct HierarchyAccess;
    std::vector<Entity> children_;
};

// Makes `child` the last child of `parent` (moving it from its old parent). Refused (false, with a
// warning on `engine::ecs`) when either is not live, when child == parent, or when `child` is an
// ancestor of `parent`. Setting the current parent again keeps the child's place.
bool set_parent(World& world, Entity child, Entity parent);
// The child becomes a root. False when it is not live.
bool remove_parent(World& world, Entity child);
// Adds children in order; false when any was refused.
bool append_children(World& world, Entity parent, std::span<const Entity> children);
// Detaches those of `children` whose parent is `parent`; they become roots.
bool remove_children(World& world, Entity parent, std::span<const Entity> children);

// Despawns `e` and all its descendants. False when `e` is not live.
bool despawn_recursive(World& world, Entity e);
// Despawns the live ones of `tops` and all their descendants at once (faster than one by one for
// many families); the entities that are not live are skipped.
void despawn_recursive(World& world, std::span<const Entity> tops);
// Despawns all descendants of `e` and keeps `e`. False when `e` is not live.
bool despawn_descendants(World& world, Entity e);

// True when `ancestor` is `e`'s parent, grandparent, ….
[[nodiscard]] bool is_ancestor(const World& world, Entity ancestor, Entity e);

namespace detail {
// Called by World::despawn before the components go.
void detach_for_despawn(World& world, Entity e);
} // namespace detail

} // namespace engine
