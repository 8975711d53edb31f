/*
 * A SlotList keeps the pool slots of a caller's list of entities, and refresh looks them up again
 * only when the kept ones may no longer hold, returning whether it did. The first test applies a
 * series of changes to a world and checks that answer and the slots after each. The other two
 * write components directly at a slot, through a query or a SlotWriter, and check with a Changed
 * query which entities were marked.
 */
#include "engine/ecs/slot_list.hpp"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ecs/query.hpp"
#include "engine/ecs/world.hpp"

namespace {

using namespace engine;

struct Weight {
    int v = 0;
};
struct Flag {};

// The layout changes with every addition, removal or clear of the pool, never with a replaced
// value or with another pool's changes; while it stays, the kept slots still find their entities.
TEST(SlotList, slots_are_looked_up_again_only_when_the_layout_or_the_list_changed) {
    World world;
    std::vector<Entity> list;
    for (int i = 0; i < 4; ++i) {
        list.push_back(world.spawn(Weight{i}));
    }
    // Not part of the list: taking its Weight away and giving it back changes the pool's layout
    // while the listed entities keep theirs.
    const Entity other = world.spawn(Weight{9});
    const auto entity_at = [&](std::size_t i) { return list[i]; };
    const PoolBase& pool = world.pool<Weight>();
    SlotList slots;
    // The first refresh has no earlier slots to keep, so it must report a lookup.
    ASSERT_TRUE(slots.refresh(pool, list.size(), entity_at, false));

    struct Step {
        const char* what;
        void (*apply)(World&, const std::vector<Entity>&, Entity);
        bool relayout;
    };
    // The steps run in order on one world and build on each other: "addition" puts back the Weight
    // that the removal before it took.
    const std::vector<Step> steps = {
        {"value replaced", [](World& w, const std::vector<Entity>& l, Entity) { w.insert(l[1], Weight{7}); }, false},
        {"other pool grows", [](World& w, const std::vector<Entity>& l, Entity) { w.insert(l[2], Flag{}); }, false},
        {"removal moves the last into the hole",
         [](World& w, const std::vector<Entity>&, Entity o) { (void)w.remove<Weight>(o); }, true},
        {"addition", [](World& w, const std::vector<Entity>&, Entity o) { w.insert(o, Weight{9}); }, true},
        {"despawn of a listed entity", [](World& w, const std::vector<Entity>& l, Entity) { w.despawn(l[0]); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.apply(world, list, other);
        // The first call reports whether this step forced a lookup. The second follows with
        // nothing changed in between, so it must be false even after a relayout.
        EXPECT_EQ(slots.refresh(pool, list.size(), entity_at, false), step.relayout);
        EXPECT_FALSE(slots.refresh(pool, list.size(), entity_at, false));
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::uint32_t slot = slots[i];
            if (world.contains(list[i])) {
                ASSERT_NE(slot, PoolBase::npos);
                EXPECT_EQ(pool.entities()[slot], list[i]);
            } else {
                EXPECT_EQ(slot, PoolBase::npos) << "a despawned entity has no slot";
            }
        }
    }
    EXPECT_TRUE(slots.refresh(pool, list.size(), entity_at, true)) << "the caller's list changed";
    // The length drops from 4 to 3 with the pool untouched and the flag false, so the count alone
    // must trigger the lookup.
    list.pop_back();
    EXPECT_TRUE(slots.refresh(pool, list.size(), entity_at, false)) << "a list of another length";
}

// A write at a slot, one at a time or through a slot writer, marks the component changed for Changed<T>, as a write
// through get() does.
TEST(SlotList, writes_at_a_slot_mark_changed) {
    World world;
    const Entity e = world.spawn(Weight{1});
    world.spawn(Weight{2});
    using Q = Query<Data<Weight&>>;
    const auto state = Q::init_state(world);
    // Taken after both spawns, so the Changed query below, which starts from this tick, leaves
    // them out and reports only the later write.
    const Tick last_run = world.increment_change_tick();
    const Q q(world, state, last_run, world.increment_change_tick());
    const std::uint32_t slot = q.pool<Weight>().slot_of(e);
    const Tick spawned = q.pool<Weight>().changed_tick(slot);
    q.at_slot<Weight>(slot).write_silently().v = 3;
    EXPECT_EQ(q.pool<Weight>().changed_tick(slot), spawned) << "a silent write";
    q.at_slot<Weight>(slot)->v = 4;
    EXPECT_EQ(world.get<Weight>(e)->v, 4);

    std::vector<Entity> changed;
    Query<Data<Entity>, Changed<Weight>>(world, Query<Data<Entity>, Changed<Weight>>::init_state(world), last_run,
                                         world.increment_change_tick())
        .for_each([&](Entity c) { changed.push_back(c); });
    EXPECT_EQ(changed, std::vector<Entity>{e});
}

// A slot writer writes the item at each slot it is given and marks that one changed, not the others.
TEST(SlotList, a_slot_writer_marks_the_slots_it_writes) {
    World world;
    std::vector<Entity> entities;
    for (int i = 0; i < 4; ++i) {
        entities.push_back(world.spawn(Weight{i}));
    }
    using Q = Query<Data<Weight&>>;
    const auto state = Q::init_state(world);
    const Tick last_run = world.increment_change_tick();
    const Q q(world, state, last_run, world.increment_change_tick());
    const SlotWriter<Weight> write = slot_writer<Weight>(q);
    // Entities 1 and 3 get 11 and 13; entity 2 between them keeps its 2 and must not be reported.
    for (const std::size_t i : {1, 3}) {
        write[q.pool<Weight>().slot_of(entities[i])].v = 10 + static_cast<int>(i);
    }
    std::vector<Entity> changed;
    Query<Data<Entity>, Changed<Weight>>(world, Query<Data<Entity>, Changed<Weight>>::init_state(world), last_run,
                                         world.increment_change_tick())
        .for_each([&](Entity c) { changed.push_back(c); });
    // Sorted so that the check does not depend on the order in which the query visits the pool.
    std::sort(changed.begin(), changed.end());
    EXPECT_EQ(changed, (std::vector<Entity>{entities[1], entities[3]}));
    EXPECT_EQ(world.get<Weight>(entities[3])->v, 13);
    EXPECT_EQ(world.get<Weight>(entities[2])->v, 2);
}

} // namespace
