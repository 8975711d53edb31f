#include "engine/transform/propagate.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "engine/transform/transform.hpp"

namespace engine {

namespace {

// What tells the walk that its cached order no longer matches the hierarchy: a link made or
// broken, or an entity that became or stopped being a transform node.
struct HierarchyChanges {
    using system_params =
        ParamList<Query<Data<Entity>, Changed<Parent>>, Removals<Parent>, Query<Data<Entity>, Added<Transform>>,
                  Query<Data<Entity>, Added<GlobalTransform>>, Removals<Transform>, Removals<GlobalTransform>>;
    Query<Data<Entity>, Changed<Parent>> reparented;
    Removals<Parent> orphaned;
    Query<Data<Entity>, Added<Transform>> new_transforms;
    Query<Data<Entity>, Added<GlobalTransform>> new_globals;
    Removals<Transform> lost_transforms;
    Removals<GlobalTransform> lost_globals;
};

// The walk keeps every node reachable from a root in one flat list, each parent before its
// children, so a frame reads no child lists: it only looks up the nodes whose branch changed.
struct PropagationScratch {
    static constexpr std::uint32_t no_parent = UINT32_MAX;
    struct Node {
        Entity entity;
        std::uint32_t parent; // index into `order`
    };
    enum class State : std::uint8_t { clean, dirty, cut };

    std::vector<Node> order;
    bool built = false;
    // Entities whose own transform or parent changed since the last run, by entity index.
    std::vector<std::uint8_t> changed;
    std::vector<std::uint32_t> touched;
    // Per entry of `order`, this run only.
    std::vector<State> states;
    std::vector<const GlobalTransform*> globals;
    std::vector<Node> stack;

    void mark(Entity e) {
        if (e.index() >= changed.size()) {
            changed.resize(std::size_t{e.index()} + 1, 0);
        }
        if (changed[e.index()] == 0) {
            changed[e.index()] = 1;
            touched.push_back(e.index());
        }
    }
    [[nodiscard]] bool is_marked(Entity e) const noexcept {
        return e.index() < changed.size() && changed[e.index()] != 0;
    }
    void clear_marks() {
        for (const std::uint32_t index : touched) {
            changed[index] = 0;
        }
        touched.clear();
    }
};

// Children in order (pushed in reverse), so siblings keep their order in the list.
void rebuild_order(PropagationScratch& scratch,
                   Query<Data<Entity>, With<Transform>, With<GlobalTransform>, Without<Parent>>& roots,
                   Query<Data<Opt<const Children&>>, With<Transform>, With<GlobalTransform>>& tree) {
    scratch.order.clear();
    roots.for_each([&](Entity root) { scratch.stack.push_back({root, PropagationScratch::no_parent}); });
    std::reverse(scratch.stack.begin(), scratch.stack.end());
    while (!scratch.stack.empty()) {
        const PropagationScratch::Node node = scratch.stack.back();
        scratch.stack.pop_back();
        auto children = tree.get(node.entity);
        if (!children) {
            continue; // not a transform node: its branch ends here
        }
        const auto index = static_cast<std::uint32_t>(scratch.order.size());
        scratch.order.push_back(node);
        if (const Children* list = *children) {
            for (auto it = list->entities().rbegin(); it != list->entities().rend(); ++it) {
                scratch.stack.push_back({*it, index});
            }
        }
    }
    scratch.built = true;
}

bool hierarchy_changed(HierarchyChanges& changes, PropagationScratch& scratch) {
    bool changed = !scratch.built;
    changes.reparented.for_each([&](Entity e) {
        scratch.mark(e);
        changed = true;
    });
    for (Entity e : changes.orphaned.read()) {
        scratch.mark(e);
        changed = true;
    }
    if (!changes.lost_transforms.is_empty() || !changes.lost_globals.is_empty()) {
        (void)changes.lost_transforms.read();
        (void)changes.lost_globals.read();
        changed = true;
    }
    return changed || !changes.new_transforms.is_empty() || !changes.new_globals.is_empty();
}

void propagate_transforms_system(Query<Data<Entity>, Changed<Transform>> moved, HierarchyChanges changes,
                                 Query<Data<Entity>, With<Transform>, With<GlobalTransform>, Without<Parent>> roots,
                                 Query<Data<Opt<const Children&>>, With<Transform>, With<GlobalTransform>> tree,
                                 Query<Data<const Transform&, GlobalTransform&>> nodes,
                                 Persistent<PropagationScratch> scratch_state) {
    PropagationScratch& scratch = *scratch_state;
    using State = PropagationScratch::State;
    moved.for_each([&](Entity e) { scratch.mark(e); });
    if (hierarchy_changed(changes, scratch)) {
        rebuild_order(scratch, roots, tree);
    }
    if (scratch.touched.empty()) {
        return;
    }
    static const GlobalTransform world_origin;
    const std::size_t n = scratch.order.size();
    scratch.states.resize(n);
    scratch.globals.resize(n);
    // The global transform of an entry whose children need it, looked up once.
    const auto global_of = [&](std::uint32_t index) -> const GlobalTransform* {
        if (index == PropagationScratch::no_parent) {
            return &world_origin;
        }
        if (scratch.globals[index] == nullptr) {
            auto node = nodes.get(scratch.order[index].entity);
            scratch.globals[index] = node ? &std::get<1>(*node).get() : nullptr;
        }
        return scratch.globals[index];
    };
    for (std::size_t i = 0; i < n; ++i) {
        const PropagationScratch::Node& entry = scratch.order[i];
        scratch.globals[i] = nullptr;
        const State above = entry.parent == PropagationScratch::no_parent ? State::clean : scratch.states[entry.parent];
        if (above == State::cut || (above == State::clean && !scratch.is_marked(entry.entity))) {
            scratch.states[i] = above;
            continue;
        }
        const GlobalTransform* parent = global_of(entry.parent);
        if (parent == nullptr) {
            scratch.states[i] = State::cut;
            continue;
        }
        auto node = nodes.get(entry.entity);
        if (!node) {
            scratch.states[i] = State::cut; // no longer a transform node: its branch ends here
            continue;
        }
        auto& [transform, global] = *node;
        *global = parent->mul_transform(transform);
        scratch.globals[i] = &global.get();
        scratch.states[i] = State::dirty;
    }
    scratch.clear_marks();
}

} // namespace

void TransformPlugin::build(App& app) {
    app.add_systems(PostUpdate, system<&propagate_transforms_system>().in_set(TransformSet::Propagate));
}

} // namespace engine
