#include "engine/transform/visibility.hpp"

#include <utility>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "engine/transform/propagate.hpp"

namespace engine {

namespace {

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

// Writes only values that differ, so unchanged visibility does not count as a change.
void propagate_visibility_system(Query<Data<Entity>, With<Visibility>, With<ComputedVisibility>, Without<Parent>> roots,
                                 Query<Data<const Visibility&, ComputedVisibility&, Opt<const Children&>>> nodes,
                                 Persistent<std::vector<std::pair<Entity, bool>>> stack_state) {
    auto& stack = *stack_state;
    roots.for_each([&](Entity root) { stack.emplace_back(root, true); });
    while (!stack.empty()) {
        const auto [entity, parent_visible] = stack.back();
        stack.pop_back();
        auto node = nodes.get(entity);
        if (!node) {
            continue;
        }
        auto& [visibility, computed, children] = *node;
        const bool shown = visible(visibility, parent_visible);
        if (computed.get().visible_in_hierarchy != shown) {
            computed->visible_in_hierarchy = shown;
        }
        if (children != nullptr) {
            for (auto it = children->entities().rbegin(); it != children->entities().rend(); ++it) {
                stack.emplace_back(*it, shown);
            }
        }
    }
}

} // namespace

void VisibilityPlugin::build(App& app) {
    app.configure_sets(
        PostUpdate,
        sets(VisibilitySet::CalculateBounds, VisibilitySet::Propagate, VisibilitySet::CheckVisibility).chain());
    app.configure_sets(PostUpdate, sets(VisibilitySet::CheckVisibility).after(TransformSet::Propagate));
    app.add_systems(PostUpdate, system<&propagate_visibility_system>().in_set(VisibilitySet::Propagate));
}

} // namespace engine
