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

// Appends `e` and all its descendants to `family`, parents before their children.
void collect_subtree(const World& world, Entity e, std::vector<Entity>& family) {
    const std::size_t first = family.size();
    family.push_back(e);
    for (std::size_t i = first; i < family.size(); ++i) {
        if (const Children* children = world.get<Children>(family[i])) {
            family.insert(family.end(), children->begin(), children->end());
        }
    }
}

// Despawns the live ones of `tops` with all their descendants. A top whose parent goes too (it
// descends from another top) stays in that parent's `Children`; the others leave their parents'
// first. Every other link lies inside the family and goes with it.
void despawn_subtrees(World& world, std::span<const Entity> tops) {
    std::vector<Entity> family;
    for (const Entity top : tops) {
        if (world.contains(top)) {
            collect_subtree(world, top, family);
        }
    }
    if (family.empty()) {
        return;
    }
    if (tops.size() == 1) {
        // One tree: no repeats, and its top's parent lies outside it.
        if (const Parent* p = world.get<Parent>(tops[0])) {
            unlink_from_parent(world, p->get(), tops[0]);
        }
        world.despawn_detached(family);
        return;
    }
    // Members by index (all live, so an index names one entity); repeats dropped, the first kept.
    std::vector<bool> member(world.entity_slot_count(), false);
    std::erase_if(family, [&](Entity e) {
        const bool repeat = member[e.index()];
        member[e.index()] = true;
        return repeat;
    });
    for (const Entity top : tops) {
        const Parent* p = world.contains(top) ? world.get<Parent>(top) : nullptr;
        if (p != nullptr && !member[p->get().index()]) {
            unlink_from_parent(world, p->get(), top);
        }
    }
    world.despawn_detached(family);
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
    if (Children* list = world.get_mut<Children>(parent)) {
        HierarchyAccess::list(*list).reserve(list->size() + children.size());
    } else if (children.size() > 1 && world.contains(parent)) {
        Children fresh;
        HierarchyAccess::list(fresh).reserve(children.size());
        world.insert(parent, std::move(fresh));
    }
    bool all = true;
    for (Entity child : children) {
        // A live child with neither parent nor children (a new leaf) is nobody's ancestor: it is
        // linked at once, without the checks of a move.
        if (child != parent && world.contains(child) && world.contains(parent) && !world.has<Parent>(child) &&
            !world.has<Children>(child)) {
            world.insert(child, Parent{parent});
            if (Children* list = world.get_mut<Children>(parent)) {
                HierarchyAccess::list(*list).push_back(child);
            } else {
                Children fresh;
                HierarchyAccess::list(fresh).push_back(child);
                world.insert(parent, std::move(fresh));
            }
            continue;
        }
        all = set_parent(world, child, parent) && all;
    }
    if (const Children* list = world.get<Children>(parent); list != nullptr && list->size() == 0) {
        world.remove<Children>(parent); // every child was refused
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
    despawn_subtrees(world, std::span(&e, 1));
    return true;
}

void despawn_recursive(World& world, std::span<const Entity> tops) {
    despawn_subtrees(world, tops);
}

bool despawn_descendants(World& world, Entity e) {
    if (!world.contains(e)) {
        return false;
    }
    if (const Children* children = world.get<Children>(e)) {
        const std::vector<Entity> copy(children->begin(), children->end());
        despawn_subtrees(world, copy);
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
