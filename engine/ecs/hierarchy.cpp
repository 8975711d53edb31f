#include "engine/ecs/hierarchy.hpp"

#include <algorithm>

#include "engine/ecs/world.hpp"
#include "vosk-core/src/log.hpp"

namespace engine {

struct HierarchyAccess {
    static std::vector<Entity>& list(Children& c) { return c.children_; }
};

namespace {

spdlog::logger& log() {
    return vosk_core::logger("engine::ecs");
}

// Removes `child` from `parent`'s Children (dropping the component when it becomes empty).
void unlink_from_parent(World& world, Entity parent, Entity child) {
    Children* children = world.get_mut<Children>(parent);
    if (children == nullptr) {
        return;
    }
    auto& list = HierarchyAccess::list(*children);
    std::erase(list, child);
    if (list.empty()) {
        world.remove<Children>(parent);
    }
}

void despawn_subtree(World& world, Entity e) {
    if (const Children* children = world.get<Children>(e)) {
        const std::vector<Entity> copy(children->begin(), children->end());
        for (Entity child : copy) {
            despawn_subtree(world, child);
        }
    }
    world.despawn(e);
}

} // namespace

bool is_ancestor(const World& world, Entity ancestor, Entity e) {
    // Bounded by the number of live entities, in case a cycle was ever built by hand.
    std::size_t steps = world.entity_count() + 1;
    for (const Parent* p = world.get<Parent>(e); p != nullptr && steps-- > 0; p = world.get<Parent>(p->get())) {
        if (p->get() == ancestor) {
            return true;
        }
    }
    return false;
}

bool set_parent(World& world, Entity child, Entity parent) {
    if (!world.contains(child) || !world.contains(parent)) {
        log().debug("set_parent({}, {}): entity does not exist", child, parent);
        return false;
    }
    if (child == parent || is_ancestor(world, child, parent)) {
        log().warn("Refused to make {} a child of {}: it would become its own ancestor", child, parent);
        return false;
    }
    if (const Parent* old = world.get<Parent>(child)) {
        if (old->get() == parent) {
            return true;
        }
        unlink_from_parent(world, old->get(), child);
    }
    world.insert(child, Parent{parent});
    if (Children* children = world.get_mut<Children>(parent)) {
        HierarchyAccess::list(*children).push_back(child);
    } else {
        Children fresh;
        HierarchyAccess::list(fresh).push_back(child);
        world.insert(parent, std::move(fresh));
    }
    return true;
}

bool remove_parent(World& world, Entity child) {
    if (!world.contains(child)) {
        return false;
    }
    if (const Parent* old = world.get<Parent>(child)) {
        unlink_from_parent(world, old->get(), child);
        world.remove<Parent>(child);
    }
    return true;
}

bool append_children(World& world, Entity parent, std::span<const Entity> children) {
    bool all = true;
    for (Entity child : children) {
        all = set_parent(world, child, parent) && all;
    }
    return all;
}

bool remove_children(World& world, Entity parent, std::span<const Entity> children) {
    if (!world.contains(parent)) {
        return false;
    }
    for (Entity child : children) {
        const Parent* p = world.get<Parent>(child);
        if (p != nullptr && p->get() == parent) {
            remove_parent(world, child);
        }
    }
    return true;
}

bool despawn_recursive(World& world, Entity e) {
    if (!world.contains(e)) {
        return false;
    }
    despawn_subtree(world, e);
    return true;
}

bool despawn_descendants(World& world, Entity e) {
    if (!world.contains(e)) {
        return false;
    }
    if (const Children* children = world.get<Children>(e)) {
        const std::vector<Entity> copy(children->begin(), children->end());
        for (Entity child : copy) {
            despawn_subtree(world, child);
        }
    }
    return true;
}

namespace detail {

void detach_for_despawn(World& world, Entity e) {
    if (const Parent* p = world.get<Parent>(e)) {
        unlink_from_parent(world, p->get(), e);
    }
    if (const Children* children = world.get<Children>(e)) {
        const std::vector<Entity> copy(children->begin(), children->end());
        for (Entity child : copy) {
            world.remove<Parent>(child);
        }
    }
}

} // namespace detail

} // namespace engine
