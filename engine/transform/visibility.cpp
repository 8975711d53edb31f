/*
 * Works out which entities are shown in the hierarchy, and sets the order of the visibility stages
 * in PostUpdate. The system first marks the entities touched by some change, then walks down from
 * the roots of the marked trees with an explicit stack instead of recursion. Each stack item
 * carries the parent's result down, so a parent is settled before its children. Branches with
 * neither a mark nor a recomputed ancestor are skipped.
 */
#include "engine/transform/visibility.hpp"

#include <optional>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "engine/transform/changed_subtrees.hpp"
#include "engine/transform/propagate.hpp"

namespace engine {

namespace {

// Inherited leaves the switch and takes the parent's value; the other two ignore it.
bool visible(Visibility v, bool parent_visible) noexcept {
    switch (v) {
    case Visibility::Hidden:
        return false;
    case Visibility::Visible:
        return true;
    case Visibility::Inherited:
        break;
    }
    return parent_visible;
}

// Working storage handed to the system on each run. A run leaves the stack drained and the marks
// cleared, which the next one relies on.
struct VisibilityScratch {
    detail::ChangedSubtrees subtrees;
    struct Item {
        Entity entity;
        bool parent_visible;
        // Set when the parent was recomputed, which forces the child to be recomputed too.
        bool parent_dirty;
    };
    std::vector<Item> stack;
};

// Recomputes the subtrees below a changed Visibility, a ComputedVisibility written elsewhere
// (inserted anew, or its view flag set by the frustum test), a new parent or a lost one; elsewhere
// the computed values still hold. Writes only values that differ, so unchanged
// visibility does not count as a change.
void propagate_visibility_system(Query<Data<Entity>, Changed<Visibility>> switched,
                                 Query<Data<Entity>, Changed<ComputedVisibility>> rewritten,
                                 Query<Data<Entity>, Changed<Parent>> reparented, Removals<Parent> orphaned,
                                 Query<Data<const Parent&>> parents,
                                 Query<Data<const Visibility&, ComputedVisibility&, Opt<const Children&>>> nodes,
                                 Persistent<VisibilityScratch> scratch_state) {
    VisibilityScratch& scratch = *scratch_state;
    detail::ChangedSubtrees& subtrees = scratch.subtrees;
    // Gives none for an entity without a Parent, which ends the way up at a root.
    const auto parent_of = [&](Entity e) -> std::optional<Entity> {
        auto parent = parents.get(e);
        return parent ? std::optional<Entity>(parent->get().get()) : std::nullopt;
    };
    const auto mark = [&](Entity e) { subtrees.mark_changed(e, parent_of); };
    switched.for_each(mark);
    rewritten.for_each(mark);
    reparented.for_each(mark);
    // These entities no longer have a Parent, so the reparented query cannot match them.
    for (Entity e : orphaned.read()) {
        mark(e);
    }

    for (Entity root : subtrees.roots()) {
        // A root counts as having a shown parent, so an Inherited root is shown. It starts
        // undirtied and is recomputed only if it changed itself.
        scratch.stack.push_back({root, true, false});
    }
    while (!scratch.stack.empty()) {
        // Copied before the pop, as a reference would dangle once the item is gone.
        const VisibilityScratch::Item item = scratch.stack.back();
        scratch.stack.pop_back();
        auto node = nodes.get(item.entity);
        if (!node) {
            continue; // not a visibility node: its branch ends here
        }
        auto& [visibility, computed, children] = *node;
        const bool dirty = item.parent_dirty || subtrees.changed(item.entity);
        // A clean node keeps its stored value, which still serves as the parent's value for marked
        // children further down.
        bool shown = computed.get().visible_in_hierarchy;
        if (dirty) {
            shown = visible(visibility, item.parent_visible);
            // Reads first and writes only on a difference, so that systems filtering on a changed
            // ComputedVisibility are not woken for nothing.
            if (computed.get().visible_in_hierarchy != shown) {
                computed->visible_in_hierarchy = shown;
            }
        }
        if (children != nullptr) {
            // Pushed in reverse, so the first child is popped first.
            for (auto it = children->entities().rbegin(); it != children->entities().rend(); ++it) {
                // Below a recomputed node every child follows. Below a clean one only marked
                // children do: if just one grandchild changed, the walk takes the single path to
                // it and leaves its siblings alone.
                if (dirty || subtrees.marked(*it)) {
                    scratch.stack.emplace_back(VisibilityScratch::Item{*it, shown, dirty});
                }
            }
        }
    }
    // Drops this run's marks; left in place they would have the next run recompute the same
    // subtrees.
    subtrees.clear();
}

} // namespace

void VisibilityPlugin::build(App& app) {
    app.configure_sets(
        PostUpdate,
        sets(VisibilitySet::CalculateBounds, VisibilitySet::Propagate, VisibilitySet::CheckVisibility).chain());
    // Only the last stage waits for transforms; hierarchy propagation reads none and needs no
    // order against them.
    app.configure_sets(PostUpdate, sets(VisibilitySet::CheckVisibility).after(TransformSet::Propagate));
    app.add_systems(PostUpdate, system<&propagate_visibility_system>().in_set(VisibilitySet::Propagate));
}

} // namespace engine
