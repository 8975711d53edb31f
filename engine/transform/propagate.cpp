#include "engine/transform/propagate.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "engine/transform/transform.hpp"

namespace engine {

namespace {

// `parent.mul_transform(local)` with the 3×3 products four lanes at a time. Each lane adds the same
// products in the same order as the Affine3 product, so the result is the same to the bit.
GlobalTransform compose(const GlobalTransform& parent, const Transform& local) noexcept {
    using Lanes = float __attribute__((vector_size(16)));
    const Affine3 child = local.compute_affine();
    const Mat3& m = parent.affine().matrix3;
    const Vec3& t = parent.affine().translation;
    const Lanes a0{m[0].x, m[0].y, m[0].z, 0.0f};
    const Lanes a1{m[1].x, m[1].y, m[1].z, 0.0f};
    const Lanes a2{m[2].x, m[2].y, m[2].z, 0.0f};
    const auto times = [&](const Vec3& b) { return a0 * b.x + a1 * b.y + a2 * b.z; };
    Affine3 out;
    for (int c = 0; c < 3; ++c) {
        const Lanes column = times(child.matrix3[c]);
        out.matrix3[c] = Vec3(column[0], column[1], column[2]);
    }
    const Lanes moved = times(child.translation) + Lanes{t.x, t.y, t.z, 0.0f};
    out.translation = Vec3(moved[0], moved[1], moved[2]);
    return GlobalTransform(out);
}

// What tells the walk that its cached order no longer matches the hierarchy: a link made or
// broken, or an entity that became or stopped being a transform node. A component can only be
// added by growing its pool or after a removal, so comparing the pools' sizes with the last run's
// finds additions without reading every entity's ticks.
struct HierarchyChanges {
    using system_params =
        ParamList<Query<Data<Entity>, Changed<Parent>>, Removals<Parent>, Query<Data<Entity>, With<Transform>>,
                  Query<Data<Entity>, With<GlobalTransform>>, Query<Data<Entity>, Added<GlobalTransform>>,
                  Removals<Transform>, Removals<GlobalTransform>>;
    Query<Data<Entity>, Changed<Parent>> reparented;
    Removals<Parent> orphaned;
    Query<Data<Entity>, With<Transform>> transforms;
    Query<Data<Entity>, With<GlobalTransform>> globals;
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
    std::size_t transform_count = 0; // how many entities had each when `order` was last checked
    std::size_t global_count = 0;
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

// Marks the entities whose parent changed or which gained a global transform, and says whether the
// cached order has to be rebuilt.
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
    const bool lost_transforms = !changes.lost_transforms.is_empty();
    const bool lost_globals = !changes.lost_globals.is_empty();
    (void)changes.lost_transforms.read();
    (void)changes.lost_globals.read();
    const std::size_t transforms = changes.transforms.partition_size();
    const std::size_t globals = changes.globals.partition_size();
    const bool new_transforms = lost_transforms || transforms != scratch.transform_count;
    const bool new_globals = lost_globals || globals != scratch.global_count;
    if (new_globals) {
        // Computed even when its transform stays as it was.
        changes.new_globals.for_each([&](Entity e) { scratch.mark(e); });
    }
    scratch.transform_count = transforms;
    scratch.global_count = globals;
    return changed || new_transforms || new_globals;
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
        *global = compose(*parent, transform);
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
