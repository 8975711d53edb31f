#include "engine/transform/propagate.hpp"

#include <optional>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "engine/transform/changed_subtrees.hpp"
#include "engine/transform/transform.hpp"

namespace engine {

namespace {

struct PropagationScratch {
    detail::ChangedSubtrees subtrees;
    struct Item {
        Entity entity;
        const GlobalTransform* parent; // stays in place: nothing is added or removed during the run
        bool parent_dirty;
    };
    std::vector<Item> stack;
};

void propagate_transforms_system(Query<Data<Entity>, Changed<Transform>> moved,
                                 Query<Data<Entity>, Changed<Parent>> reparented, Removals<Parent> orphaned,
                                 Query<Data<const Parent&>> parents,
                                 Query<Data<const Transform&, GlobalTransform&, Opt<const Children&>>> nodes,
                                 Persistent<PropagationScratch> scratch_state) {
    PropagationScratch& scratch = *scratch_state;
    detail::ChangedSubtrees& subtrees = scratch.subtrees;
    const auto parent_of = [&](Entity e) -> std::optional<Entity> {
        auto parent = parents.get(e);
        return parent ? std::optional<Entity>(parent->get().get()) : std::nullopt;
    };
    const auto mark = [&](Entity e) { subtrees.mark_changed(e, parent_of); };
    moved.for_each(mark);
    reparented.for_each(mark);
    for (Entity e : orphaned.read()) {
        mark(e);
    }

    static const GlobalTransform world_origin;
    for (Entity root : subtrees.roots()) {
        scratch.stack.push_back({root, &world_origin, false});
    }
    while (!scratch.stack.empty()) {
        const PropagationScratch::Item item = scratch.stack.back();
        scratch.stack.pop_back();
        auto node = nodes.get(item.entity);
        if (!node) {
            continue; // not a transform node: its branch ends here
        }
        auto& [transform, global, children] = *node;
        const bool dirty = item.parent_dirty || subtrees.changed(item.entity);
        if (dirty) {
            *global = item.parent->mul_transform(transform);
        }
        if (children != nullptr) {
            // Pushed in reverse so siblings are visited in order; below a clean node only the
            // branches that lead to a change.
            for (auto it = children->entities().rbegin(); it != children->entities().rend(); ++it) {
                if (dirty || subtrees.marked(*it)) {
                    scratch.stack.push_back({*it, &global.get(), dirty});
                }
            }
        }
    }
    subtrees.clear();
}

} // namespace

void TransformPlugin::build(App& app) {
    app.add_systems(PostUpdate, system<&propagate_transforms_system>().in_set(TransformSet::Propagate));
}

} // namespace engine
