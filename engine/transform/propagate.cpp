#include "engine/transform/propagate.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/app/task_pool_plugin.hpp"
#include "engine/core/cpu_features.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "engine/ecs/slot_list.hpp"
#include "engine/tasks/parts.hpp"
#include "engine/transform/compose.hpp"
#include "engine/transform/transform.hpp"

namespace engine {

namespace {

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
    // Where each root's subtree begins in `order`: a subtree is one run of it, read and written by
    // nothing outside it, so the walk may share the subtrees out between threads.
    std::vector<std::uint32_t> root_starts;
    bool built = false;
    std::size_t transform_count = 0; // how many entities had each when `order` was last checked
    std::size_t global_count = 0;
    SlotList transform_slots; // per entry of `order`
    SlotList global_slots;
    // Per entry of `order`, what a frame reads of it: made again whenever the order or a slot changed.
    struct Link {
        std::uint32_t parent;        // index into `order`, or no_parent
        std::uint32_t transform;     // slot of its transform, npos when it has none
        std::uint32_t global;        // slot of its global transform, npos when it or its parent is no
                                     // transform node (then its branch ends when it is recomputed)
        std::uint32_t parent_global; // slot of the parent's global transform (none for a root)
    };
    std::vector<Link> links;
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
    scratch.root_starts.clear();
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
        if (node.parent == PropagationScratch::no_parent) {
            scratch.root_starts.push_back(index);
        }
        scratch.order.push_back(node);
        if (const Children* list = *children) {
            for (auto it = list->entities().rbegin(); it != list->entities().rend(); ++it) {
                scratch.stack.push_back({*it, index});
            }
        }
    }
    scratch.built = true;
}

// The links of every entry of the order from its slots. An entry whose parent is no transform node
// (a parent lost its transform or global transform) or which is none itself ends its branch where it
// has to be recomputed: such an entry keeps no global slot.
void link_order(PropagationScratch& scratch) {
    const std::size_t n = scratch.order.size();
    const std::uint32_t* transform_slot = scratch.transform_slots.data();
    const std::uint32_t* global_slot = scratch.global_slots.data();
    const auto is_node = [&](std::size_t i) {
        return transform_slot[i] != PoolBase::npos && global_slot[i] != PoolBase::npos;
    };
    scratch.links.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t parent = scratch.order[i].parent;
        const bool root = parent == PropagationScratch::no_parent;
        const bool ends = !is_node(i) || (!root && !is_node(parent));
        scratch.links[i] = {parent, transform_slot[i], ends ? PoolBase::npos : global_slot[i],
                            root ? PoolBase::npos : global_slot[parent]};
    }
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

// What one run's walk reads and writes.
struct Walk {
    PropagationScratch& scratch;
    Tick last_run;
    const Pool<Transform>& transforms;
    const Transform* locals;
    const GlobalTransform* computed;
    SlotWriter<GlobalTransform> out;
};

// Each entry of the order in [begin, end), whole subtrees, after its parent: clean while its parent
// is and its transform did not change, cut below an entry that is no transform node, else
// recomputed by `Compose`. It writes the states and global transforms of its own entries only.
template <auto Compose>
[[gnu::always_inline]] inline void walk_order(const Walk& w, std::size_t begin, std::size_t end) {
    using State = PropagationScratch::State;
    static const GlobalTransform world_origin;
    PropagationScratch& scratch = w.scratch;
    // In registers: the stores of the composition could otherwise reach `w`.
    const Tick last_run = w.last_run;
    const Pool<Transform>& transforms = w.transforms;
    const Transform* const locals = w.locals;
    const GlobalTransform* const computed = w.computed;
    const SlotWriter<GlobalTransform> out = w.out;
    const bool any_marked = !scratch.touched.empty();
    const PropagationScratch::Link* const links = scratch.links.data();
    State* const states = scratch.states.data();
    for (std::size_t i = begin; i < end; ++i) {
        const PropagationScratch::Link link = links[i];
        const bool root = link.parent == PropagationScratch::no_parent;
        const State above = root ? State::clean : states[link.parent];
        State state = State::cut;
        if (above == State::cut) {
            // its branch ended above
        } else if (above == State::clean &&
                   !(link.transform != PoolBase::npos && transforms.changed_tick(link.transform) > last_run) &&
                   !(any_marked && scratch.is_marked(scratch.order[i].entity))) {
            state = State::clean;
        } else if (link.global != PoolBase::npos) {
            Compose(root ? world_origin : computed[link.parent_global], locals[link.transform], out[link.global]);
            state = State::dirty;
        }
        states[i] = state;
    }
}

void walk_baseline(const Walk& w, std::size_t begin, std::size_t end) {
    walk_order<compose>(w, begin, end);
}

#if defined(__x86_64__)
[[gnu::target("avx2"), gnu::flatten]] void walk_avx2(const Walk& w, std::size_t begin, std::size_t end) {
    walk_order<compose_avx2>(w, begin, end);
}
#else
void walk_avx2(const Walk& w, std::size_t begin, std::size_t end) {
    walk_order<compose>(w, begin, end);
}
#endif

void walk(const Walk& w, std::size_t begin, std::size_t end) {
    if (has_avx2()) {
        walk_avx2(w, begin, end);
    } else {
        walk_baseline(w, begin, end);
    }
}

// The fewest entries of the order worth a thread of the compute pool: about 40 µs of the walk.
constexpr std::size_t min_nodes_per_part = 1024;

// The first entry of part `part` of `parts`: the first root at or after its even share.
std::size_t part_begin(const PropagationScratch& scratch, std::size_t parts, std::size_t part) {
    const std::size_t n = scratch.order.size();
    const std::size_t share = part_first(n, parts, part);
    const auto root = std::lower_bound(scratch.root_starts.begin(), scratch.root_starts.end(), share);
    return root == scratch.root_starts.end() ? n : *root;
}

void propagate_transforms_system(HierarchyChanges changes,
                                 Query<Data<Entity>, With<Transform>, With<GlobalTransform>, Without<Parent>> roots,
                                 Query<Data<Opt<const Children&>>, With<Transform>, With<GlobalTransform>> tree,
                                 Query<Data<const Transform&, GlobalTransform&>> nodes, MaybeRead<TaskPools> pools,
                                 Persistent<PropagationScratch> scratch_state) {
    PropagationScratch& scratch = *scratch_state;
    const bool rebuilt = hierarchy_changed(changes, scratch);
    if (rebuilt) {
        rebuild_order(scratch, roots, tree);
    }
    const std::size_t n = scratch.order.size();
    const auto entity_at = [&](std::size_t i) { return scratch.order[i].entity; };
    const Pool<Transform>& transforms = nodes.pool<Transform>();
    const Pool<GlobalTransform>& globals = nodes.pool<GlobalTransform>();
    const bool transforms_moved = scratch.transform_slots.refresh(transforms, n, entity_at, rebuilt);
    const bool globals_moved = scratch.global_slots.refresh(globals, n, entity_at, rebuilt);
    if (transforms_moved || globals_moved || scratch.links.size() != n) {
        link_order(scratch);
    }
    scratch.states.resize(n);
    // The pools' columns, read once: the stores of the composition cannot move them.
    const Walk w{scratch,          nodes.last_run(),
                 transforms,       transforms.values(),
                 globals.values(), slot_writer<GlobalTransform>(nodes)};
    TaskPool* pool = pools && pools->compute ? pools->compute.get() : nullptr;
    const std::size_t parts = pool != nullptr ? part_count(*pool, n, min_nodes_per_part) : 1;
    if (parts == 1) {
        walk(w, 0, n);
    } else {
        // The same share of the subtrees on the same thread every frame, as the skins' posing and
        // matrices are shared: mostly the core that posed a skeleton's joints propagates them.
        pool->for_each_part(parts, [&](std::size_t part) {
            walk(w, part_begin(scratch, parts, part), part_begin(scratch, parts, part + 1));
        });
    }
    scratch.clear_marks();
}

} // namespace

void TransformPlugin::build(App& app) {
    app.add_systems(PostUpdate, system<&propagate_transforms_system>().in_set(TransformSet::Propagate));
}

} // namespace engine
