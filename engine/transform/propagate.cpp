#include "engine/transform/propagate.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/core/float_lanes.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "engine/ecs/slot_list.hpp"
#include "engine/transform/transform.hpp"

namespace engine {

namespace {

using lanes::LaneMask;
using lanes::Lanes;
using lanes::permute;
using lanes::splat;

// A column of glm::mat3_cast from products of the quaternion's components (lanes x, y, z, w): 2·(p
// + q), q's sign flipped where `minus` says, and on the diagonal 1 - 2·(p + q). It is computed as
// (p + q)·(±2) + (1 or -0): -2·s is -(2·s), 1 + -(2·s) is 1 - 2·s and -0 + x is x, so each lane is
// the same to the bit as glm's (but for a NaN's sign).
Lanes rotation_column(Lanes p1, Lanes p2, Lanes q1, Lanes q2, LaneMask minus, Lanes twice, Lanes base) noexcept {
    const Lanes q = reinterpret_cast<Lanes>(reinterpret_cast<LaneMask>(q1 * q2) ^ minus);
    return (p1 * p2 + q) * twice + base;
}

// `parent.mul_transform(local)` into `out`, four lanes at a time: the local transform's matrix as
// `Transform::compute_affine` makes it (glm::mat3_cast, then the scale) and the 3×3 products in the
// order of the Affine3 product, so the result is the same to the bit. The last lane of a column
// carries whatever the loads brought: the columns are stored over each other's last lane, in order.
void compose(const GlobalTransform& parent, const Transform& local, GlobalTransform& out) noexcept {
    static_assert(sizeof(Affine3) == 12 * sizeof(float) && offsetof(Affine3, translation) == 9 * sizeof(float));
    static_assert(sizeof(GlobalTransform) == sizeof(Affine3) && std::is_trivially_copyable_v<GlobalTransform>);
    static_assert(sizeof(Transform) == 10 * sizeof(float) && offsetof(Transform, rotation) == 3 * sizeof(float) &&
                  offsetof(Transform, scale) == 7 * sizeof(float));
    static_assert(offsetof(Quat, x) == 0 && offsetof(Quat, w) == 3 * sizeof(float));
    const auto* g = reinterpret_cast<const float*>(&parent.affine());
    const auto* l = reinterpret_cast<const float*>(&local);
    const Lanes a0 = lanes::load(g);
    const Lanes a1 = lanes::load(g + 3);
    const Lanes a2 = lanes::load(g + 6);
    const Lanes t = permute<1, 2, 3, 0>(lanes::load(g + 8));
    const Lanes q = lanes::load(l + 3);
    const Lanes scale = lanes::load(l + 6); // w, then the scale's x, y and z
    const Lanes translation = lanes::load(l);
    constexpr std::int32_t minus = INT32_MIN;
    const Lanes c0 =
        rotation_column(permute<1, 0, 0, 0>(q), permute<1, 1, 2, 0>(q), permute<2, 3, 3, 0>(q), permute<2, 2, 1, 0>(q),
                        LaneMask{0, 0, minus, 0}, Lanes{-2.0f, 2.0f, 2.0f, 2.0f}, Lanes{1.0f, -0.0f, -0.0f, -0.0f}) *
        splat<1>(scale);
    const Lanes c1 =
        rotation_column(permute<0, 0, 1, 0>(q), permute<1, 0, 2, 0>(q), permute<3, 2, 3, 0>(q), permute<2, 2, 0, 0>(q),
                        LaneMask{minus, 0, 0, 0}, Lanes{2.0f, -2.0f, 2.0f, 2.0f}, Lanes{-0.0f, 1.0f, -0.0f, -0.0f}) *
        splat<2>(scale);
    const Lanes c2 =
        rotation_column(permute<0, 1, 0, 0>(q), permute<2, 2, 0, 0>(q), permute<3, 3, 1, 0>(q), permute<1, 0, 1, 0>(q),
                        LaneMask{0, minus, 0, 0}, Lanes{2.0f, 2.0f, -2.0f, 2.0f}, Lanes{-0.0f, -0.0f, 1.0f, -0.0f}) *
        splat<3>(scale);
    const auto times = [&](Lanes b) { return a0 * splat<0>(b) + a1 * splat<1>(b) + a2 * splat<2>(b); };
    const Lanes o0 = times(c0);
    const Lanes o1 = times(c1);
    const Lanes o2 = times(c2);
    const Lanes moved = times(translation) + t;
    auto* o = reinterpret_cast<float*>(&out);
    lanes::store(o, o0);
    lanes::store(o + 3, o1);
    lanes::store(o + 6, o2);
    o[9] = moved[0];
    o[10] = moved[1];
    o[11] = moved[2];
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
// children, so a frame reads no child lists, and the dense slots of its nodes' transforms and
// global transforms, so a frame looks no id up while the pools keep their layout.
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
    SlotList transform_slots; // per entry of `order`
    SlotList global_slots;
    // Entities whose parent changed or which gained a global transform since the last run, by
    // entity index (a changed transform is read from its tick).
    std::vector<std::uint8_t> changed;
    std::vector<std::uint32_t> touched;
    // Per entry of `order`, this run only.
    std::vector<State> states;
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

void propagate_transforms_system(HierarchyChanges changes,
                                 Query<Data<Entity>, With<Transform>, With<GlobalTransform>, Without<Parent>> roots,
                                 Query<Data<Opt<const Children&>>, With<Transform>, With<GlobalTransform>> tree,
                                 Query<Data<const Transform&, GlobalTransform&>> nodes,
                                 Persistent<PropagationScratch> scratch_state) {
    PropagationScratch& scratch = *scratch_state;
    using State = PropagationScratch::State;
    const bool rebuilt = hierarchy_changed(changes, scratch);
    if (rebuilt) {
        rebuild_order(scratch, roots, tree);
    }
    const std::size_t n = scratch.order.size();
    const auto entity_at = [&](std::size_t i) { return scratch.order[i].entity; };
    const Pool<Transform>& transforms = nodes.pool<Transform>();
    const Pool<GlobalTransform>& globals = nodes.pool<GlobalTransform>();
    scratch.transform_slots.refresh(transforms, n, entity_at, rebuilt);
    scratch.global_slots.refresh(globals, n, entity_at, rebuilt);
    scratch.states.resize(n);
    static const GlobalTransform world_origin;
    const Tick last_run = nodes.last_run();
    const bool any_marked = !scratch.touched.empty();
    const std::uint32_t* transform_slot = scratch.transform_slots.data();
    const std::uint32_t* global_slot = scratch.global_slots.data();
    const auto is_node = [&](std::size_t i) {
        return transform_slot[i] != PoolBase::npos && global_slot[i] != PoolBase::npos;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const PropagationScratch::Node& entry = scratch.order[i];
        const State above = entry.parent == PropagationScratch::no_parent ? State::clean : scratch.states[entry.parent];
        if (above == State::cut) {
            scratch.states[i] = State::cut;
            continue;
        }
        if (above == State::clean) {
            const bool moved =
                transform_slot[i] != PoolBase::npos && transforms.changed_tick(transform_slot[i]) > last_run;
            if (!moved && !(any_marked && scratch.is_marked(entry.entity))) {
                scratch.states[i] = State::clean;
                continue;
            }
        }
        // The parent's global transform, which a parent that is no transform node lacks.
        const GlobalTransform* parent = &world_origin;
        if (entry.parent != PropagationScratch::no_parent) {
            if (!is_node(entry.parent)) {
                scratch.states[i] = State::cut;
                continue;
            }
            parent = globals.value_at(global_slot[entry.parent]);
        }
        if (!is_node(i)) {
            scratch.states[i] = State::cut; // no longer a transform node: its branch ends here
            continue;
        }
        compose(*parent, *transforms.value_at(transform_slot[i]), *nodes.at_slot<GlobalTransform>(global_slot[i]));
        scratch.states[i] = State::dirty;
    }
    scratch.clear_marks();
}

} // namespace

void TransformPlugin::build(App& app) {
    app.add_systems(PostUpdate, system<&propagate_transforms_system>().in_set(TransformSet::Propagate));
}

} // namespace engine
