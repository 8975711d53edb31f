#include "engine/transform/propagate.hpp"

#include <vector>

#include "engine/app/app.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "engine/transform/transform.hpp"

namespace engine {

namespace {

struct PropagationScratch {
    std::vector<bool> dirty; // by entity index
    struct Item {
        Entity entity;
        GlobalTransform parent;
        bool parent_dirty;
    };
    std::vector<Item> stack;
};

void propagate_transforms_system(
    Query<Data<Entity>, With<GlobalTransform>, Or<Changed<Transform>, Changed<Parent>>> changed,
    Removals<Parent> orphaned, Query<Data<Entity>, With<Transform>, With<GlobalTransform>, Without<Parent>> roots,
    Query<Data<const Transform&, GlobalTransform&, Opt<const Children&>>> nodes,
    Persistent<PropagationScratch> scratch_state) {
    PropagationScratch& scratch = *scratch_state;
    scratch.dirty.clear();
    const auto mark = [&](Entity e) {
        if (e.index() >= scratch.dirty.size()) {
            scratch.dirty.resize(e.index() + 1, false);
        }
        scratch.dirty[e.index()] = true;
    };
    changed.for_each(mark);
    for (Entity e : orphaned.read()) {
        mark(e);
    }
    const auto is_dirty = [&](Entity e) { return e.index() < scratch.dirty.size() && scratch.dirty[e.index()]; };

    roots.for_each([&](Entity root) { scratch.stack.push_back({root, GlobalTransform(), false}); });
    while (!scratch.stack.empty()) {
        const PropagationScratch::Item item = scratch.stack.back();
        scratch.stack.pop_back();
        auto node = nodes.get(item.entity);
        if (!node) {
            continue;
        }
        auto& [transform, global, children] = *node;
        const bool dirty = item.parent_dirty || is_dirty(item.entity);
        if (dirty) {
            *global = item.parent.mul_transform(transform);
        }
        if (children != nullptr) {
            // Pushed in reverse so siblings are visited in order.
            for (auto it = children->entities().rbegin(); it != children->entities().rend(); ++it) {
                scratch.stack.push_back({*it, global.get(), dirty});
            }
        }
    }
}

} // namespace

void TransformPlugin::build(App& app) {
    app.add_systems(PostUpdate, system<&propagate_transforms_system>().in_set(TransformSet::Propagate));
}

} // namespace engine
