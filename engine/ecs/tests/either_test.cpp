/*
 * Checks a system whose `Either` parameter offers two queries that write the same component. The
 * `UseSecond` resource chooses the query for each run, so the first run adds 1 to the player and
 * the second adds 10 to the other entity.
 */
#include "engine/ecs/either.hpp"

#include <gtest/gtest.h>

#include "engine/ecs/system.hpp"

namespace {

using namespace engine;

struct Hitpoints {
    int hp = 0;
};
struct Player {};
struct UseSecond {
    bool value = false;
};

// Both queries write Hitpoints; only one is used per run.
void heal(Either<Query<Data<Hitpoints&>, With<Player>>, Query<Data<Hitpoints&>, Without<Player>>> q,
          Read<UseSecond> which) {
    if (which->value) {
        q.second().for_each([](Tracked<Hitpoints> h) { h->hp += 10; });
    } else {
        q.first().for_each([](Tracked<Hitpoints> h) { h->hp += 1; });
    }
}

TEST(Either, runs_either_query_with_both_accesses_declared) {
    World world;
    world.insert_resource(UseSecond{});
    const Entity player = world.spawn(Hitpoints{}, Player{});
    const Entity npc = world.spawn(Hitpoints{});
    auto system = make_system<&heal>();
    ASSERT_TRUE(run_system_once(world, *system));
    world.resource_mut<UseSecond>()->value = true;
    ASSERT_TRUE(run_system_once(world, *system));
    EXPECT_EQ(world.get<Hitpoints>(player)->hp, 1);
    EXPECT_EQ(world.get<Hitpoints>(npc)->hp, 10);
    // Both queries write Hitpoints and filter on Player, yet each component is counted once in the
    // combined access.
    EXPECT_EQ(system->access().component_writes.size(), 1u);
    EXPECT_EQ(system->access().component_reads.size(), 1u) << "the Player filter";
}

} // namespace
