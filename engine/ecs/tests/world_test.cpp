/*
 * Exercises World through its public calls: ids that went stale or are only reserved, components
 * while their pools shrink and grow, and resources. The tests build their own worlds and share no
 * state, so their order does not matter. Several rely on a new world numbering entities from 0 and
 * on a freed index being the next one given out.
 */
#include "engine/ecs/world.hpp"

#include <string>

#include <gtest/gtest.h>

#include "engine/ecs/query.hpp"
#include "engine/ecs/tests/test_components.hpp"

namespace {

using engine::Entity;
using engine::World;

struct Position {
    float x = 0;
    float y = 0;
    bool operator==(const Position&) const = default;
};
using engine_ecs_test::Marker;
using engine_ecs_test::Name;

TEST(World, stale_ids_are_safe_everywhere) {
    World world;
    const Entity old = world.spawn(Position{1, 2}, Marker{});
    ASSERT_TRUE(world.despawn(old));
    const Entity reused = world.spawn(Position{5, 6});
    // Despawning puts the index on the free list and the next spawn takes it from there, so both
    // ids name one slot and differ in generation alone. The checks below mean little without that
    // reuse, hence the ASSERT.
    ASSERT_EQ(reused.index(), old.index());
    EXPECT_NE(reused.generation(), old.generation());

    EXPECT_FALSE(world.contains(old));
    EXPECT_EQ(world.get<Position>(old), nullptr);
    EXPECT_EQ(world.get_mut<Position>(old), nullptr);
    EXPECT_FALSE(world.has<Marker>(old));
    EXPECT_FALSE(world.insert(old, Name{"ghost"}));
    // For a live entity `remove` returns true even when the component is absent, so false here
    // comes from the stale id.
    EXPECT_FALSE(world.remove<Position>(old));
    EXPECT_FALSE(world.despawn(old));
    EXPECT_FALSE(world.take<Position>(old).has_value());
    auto q = world.query<engine::Data<const Position&>>();
    EXPECT_EQ(q.get(old).error().kind, engine::QueryErrorKind::NoSuchEntity);

    // The entity that reuses the slot is untouched by all of the above.
    ASSERT_TRUE(world.contains(reused));
    EXPECT_EQ(*world.get<Position>(reused), (Position{5, 6}));
    EXPECT_FALSE(world.has<Name>(reused));
    EXPECT_EQ(world.entity_count(), 1U);
}

TEST(World, placeholder_and_reserved_ids_are_not_live) {
    World world;
    EXPECT_FALSE(world.contains(Entity::placeholder()));
    const Entity reserved = world.reserve_entity();
    EXPECT_FALSE(world.contains(reserved));
    EXPECT_FALSE(world.insert(reserved, Position{}));
    const Entity other = world.spawn();
    // The reserved slot is off the free list, so this spawn has to open a new one.
    EXPECT_NE(other.index(), reserved.index());
    ASSERT_TRUE(world.spawn_reserved(reserved));
    EXPECT_TRUE(world.contains(reserved));
    // The first call moved the slot from reserved to alive, so a second one finds nothing
    // reserved.
    EXPECT_FALSE(world.spawn_reserved(reserved));

    const Entity released = world.reserve_entity();
    ASSERT_TRUE(world.release_reserved(released));
    const Entity next = world.spawn();
    EXPECT_EQ(next.index(), released.index());
    // Releasing raised the slot's generation, so the same index comes back under a different id.
    EXPECT_NE(next, released);
}

// 100,000 entities take the columns of trivially copyable components (Position, the ids and ticks)
// from heap blocks into memory mappings grown in place, and the strings through moved heap blocks.
TEST(World, swap_and_pop_keeps_every_component_with_its_entity) {
    for (const int count : {10, 100'000}) {
        SCOPED_TRACE(count);
        World world;
        std::vector<Entity> entities;
        for (int i = 0; i < count; ++i) {
            entities.push_back(world.spawn(Position{static_cast<float>(i), 0}, Name{std::to_string(i)}));
        }
        // Takes Position from entities 0, 3, 6 and so on but leaves Name, so the two pools no
        // longer hold the same entities.
        for (int i = 0; i < count; i += 3) {
            world.remove<Position>(entities[i]);
        }
        for (int i = 0; i < count; ++i) {
            const Position* p = world.get<Position>(entities[i]);
            if (i % 3 == 0) {
                ASSERT_EQ(p, nullptr);
            } else {
                ASSERT_NE(p, nullptr);
                ASSERT_EQ(p->x, static_cast<float>(i));
            }
            ASSERT_EQ(world.get<Name>(entities[i])->text, std::to_string(i));
        }
        EXPECT_EQ(world.take<Name>(entities[4])->text, "4");
        EXPECT_FALSE(world.has<Name>(entities[4]));
        std::size_t seen = 0;
        world.query<engine::Data<Entity, const Position&>>().for_each([&](Entity e, const Position& p) {
            // Entities were spawned in order into a new world, so the index equals the i stored in
            // x. A float holds whole numbers of this size exactly.
            EXPECT_EQ(p.x, static_cast<float>(e.index()));
            ++seen;
        });
        // (count + 2) / 3 is count / 3 rounded up, the number of removals: for 10 it is 4 (0, 3, 6
        // and 9), which leaves 6.
        EXPECT_EQ(seen, static_cast<std::size_t>(count - (count + 2) / 3));
    }
}

// Giving one entity a copy of another's component at every pool size: the copy is read from the
// pool that grows to take it (heap blocks of both kinds of column, then a mapping).
TEST(World, a_component_copied_from_another_entity_of_the_same_pool_survives_the_growth) {
    World world;
    std::vector<Entity> entities{world.spawn(Position{1, 2}, Name{std::string(40, 'n')})};
    for (int i = 1; i < 100'000; ++i) {
        // i / 2 is less than i, so the source already exists, and while i is below 5,000 it also
        // has a Name.
        const Entity from = entities[static_cast<std::size_t>(i) / 2];
        const Entity e = world.spawn();
        ASSERT_TRUE(world.insert(e, *world.get<Position>(from)));
        if (i < 5'000) {
            ASSERT_TRUE(world.insert(e, *world.get<Name>(from)));
            ASSERT_EQ(world.get<Name>(e)->text, std::string(40, 'n'));
        }
        entities.push_back(e);
    }
    std::size_t wrong = 0;
    world.query<engine::Data<const Position&>>().for_each([&](const Position& p) {
        wrong += p == Position{1, 2} ? 0 : 1;
    });
    EXPECT_EQ(wrong, 0U);
}

TEST(World, resources_insert_init_take_and_remove) {
    World world;
    EXPECT_EQ(world.resource<int>(), nullptr);
    world.init_resource<int>();
    EXPECT_EQ(*world.resource<int>(), 0);
    world.insert_resource(7);
    world.init_resource<int>(); // present: kept
    EXPECT_EQ(*world.resource<int>(), 7);

    const bool ran = world.with_resource_taken<int>([](int& value, World& w) {
        EXPECT_FALSE(w.contains_resource<int>());
        value = 9;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(*world.resource<int>(), 9);
    EXPECT_FALSE(world.with_resource_taken<double>([](double&, World&) {}));

    EXPECT_EQ(world.remove_resource<int>(), 9);
    EXPECT_FALSE(world.contains_resource<int>());
}

struct AudioDevice {
    static constexpr bool main_thread_only = true;
};

TEST(World, main_thread_only_is_a_flag_on_the_type) {
    static_assert(engine::is_main_thread_only_v<AudioDevice>);
    static_assert(!engine::is_main_thread_only_v<int>);
    World world;
    world.init_resource<AudioDevice>();
    // `init_resource` copies the flag into the box, where code that does not know the type can
    // read it through the base class.
    EXPECT_TRUE(world.find_resource_box<AudioDevice>()->main_thread_only);
}

} // namespace
