/*
 * Checks deferred world edits and the parent/child links they maintain. Commands are queued into a
 * buffer, the world stays as it was until the buffer is applied, and the tests then read
 * components, resources and captured warnings to see what happened. The hierarchy tests share a
 * five-entity tree whose checker compares the links from both sides, and they change it directly
 * as well as through commands. A seeded random test mixes both ways to reach states that the
 * hand-written cases do not.
 */
#include "engine/ecs/commands.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ecs/ecs.hpp"
#include "vosk-core/src/log.hpp"

namespace {

using namespace engine;

struct Label {
    std::string text;
};
// Used both as a component and as a resource in these tests.
struct Level {
    int value = 0;
};
struct Trace {
    std::vector<std::string> lines;
};

TEST(Commands, spawn_returns_a_reserved_id_that_later_commands_can_name) {
    World world;
    CommandBuffer buffer;
    Commands commands(world, buffer);
    const Entity anchor = commands.spawn(Label{"anchor"}).id();
    const Entity child = commands.spawn(Label{"child"}).id();
    // Both ids are only reserved here. The link and the Level work because the two spawns stand
    // earlier in the same buffer and are applied first.
    commands.entity(anchor).add_child(child).insert(Level{3});
    EXPECT_FALSE(world.contains(anchor)) << "live only at the flush";
    buffer.apply(world);
    ASSERT_TRUE(world.contains(anchor));
    EXPECT_EQ(world.get<Level>(anchor)->value, 3);
    EXPECT_EQ(world.get<Parent>(child)->get(), anchor);
    EXPECT_EQ(world.get<Children>(anchor)->size(), 1U);
}

TEST(Commands, apply_in_queue_order_and_buffers_in_system_order) {
    World world;
    world.init_resource<Trace>();
    CommandBuffer first;
    CommandBuffer second;
    Commands a(world, first);
    Commands b(world, second);
    const Entity e = world.spawn();
    a.entity(e).insert(Level{1});
    a.add([](World& w) { w.resource_mut<Trace>()->lines.push_back(fmt::format("a1 level {}", 1)); });
    b.add(
        [e](World& w) { w.resource_mut<Trace>()->lines.push_back(fmt::format("b1 sees {}", w.get<Level>(e)->value)); });
    a.entity(e).insert(Level{2}); // replaces within one buffer
    a.entity(e).remove<Level>().insert(Level{5});
    // The whole first buffer runs before the second starts. Level on e goes 1, 2, removed, 5, so
    // the closure in the second buffer reads 5, although it was queued when only the insert of 1
    // stood before it.
    first.apply(world);
    second.apply(world);
    EXPECT_EQ(world.get<Level>(e)->value, 5);
    EXPECT_EQ(world.resource<Trace>()->lines, (std::vector<std::string>{"a1 level 1", "b1 sees 5"}));
}

TEST(Commands, commands_on_despawned_entities_are_noops) {
    vosk_core::LogCapture capture;
    World world;
    const Entity gone = world.spawn(Level{1});
    const Entity other = world.spawn();
    CommandBuffer buffer;
    Commands commands(world, buffer);
    commands.entity(gone).despawn();
    int closures = 0;
    // By the time these run, the first despawn has made the id stale, so the whole chain is
    // skipped, the closure included. It captures the counter by reference, so the counter must
    // outlive the apply.
    commands.entity(gone).insert(Level{2}).remove<Level>().add_child(other).set_parent(other).add(
        [&](EntityWorld&) { ++closures; });
    commands.entity(gone).despawn(); // second despawn: one warning
    buffer.apply(world);
    EXPECT_FALSE(world.contains(gone));
    EXPECT_EQ(closures, 0);
    // Covers add_child, which would have given `other` a Parent. The set_parent call would have
    // put the link on the despawned entity instead.
    EXPECT_FALSE(world.has<Parent>(other));
    EXPECT_EQ(capture.count("Could not despawn entity", spdlog::level::warn), 1U);
}

TEST(Commands, resources_and_world_closures) {
    World world;
    CommandBuffer buffer;
    Commands commands(world, buffer);
    commands.insert_resource(Level{7});
    commands.init_resource<Level>(); // present by then: kept
    commands.init_resource<Trace>();
    // Needs the init before it and the removal after it: the closure dereferences Trace, which
    // exists only between those two commands.
    commands.add([](World& w) { w.resource_mut<Trace>()->lines.push_back("closure"); });
    commands.remove_resource<Trace>();
    buffer.apply(world);
    EXPECT_EQ(world.resource<Level>()->value, 7);
    EXPECT_FALSE(world.contains_resource<Trace>());
}

TEST(Commands, closures_may_queue_more_commands_that_run_in_the_same_flush) {
    World world;
    CommandBuffer buffer;
    Commands commands(world, buffer);
    // The closure appends to the very buffer that is being applied, so apply has to cope with its
    // queue growing while it runs a command. The single apply below must also carry out the nested
    // spawn.
    commands.add([&buffer](World& w) {
        Commands more(w, buffer);
        more.spawn(Level{9});
    });
    buffer.apply(world);
    EXPECT_EQ(world.entity_count(), 1U);
}

// ---- Hierarchy ----

struct Tree {
    // Fixture: root has the children a and b, and a has a1 and a2. b starts as a leaf, so tests
    // can move entities under it.
    World world;
    Entity root, a, b, a1, a2;
    Tree() {
        root = world.spawn(Label{"root"});
        a = world.spawn(Label{"a"});
        b = world.spawn(Label{"b"});
        a1 = world.spawn(Label{"a1"});
        a2 = world.spawn(Label{"a2"});
        const Entity top[] = {a, b};
        append_children(world, root, top);
        const Entity under_a[] = {a1, a2};
        append_children(world, a, under_a);
    }
    // Every Parent has its entity in the parent's Children and the reverse.
    void expect_consistent() {
        world.query<Data<Entity, const Parent&>>().for_each([&](Entity e, const Parent& p) {
            // A failed ASSERT returns from this lambda only, so it protects the dereferences below
            // for this entity while the query goes on to the next.
            ASSERT_TRUE(world.contains(p.get()));
            const Children* c = world.get<Children>(p.get());
            ASSERT_NE(c, nullptr);
            // Exactly one: 0 would be a link missing on the parent's side, 2 a child listed twice.
            EXPECT_EQ(std::count(c->begin(), c->end(), e), 1);
        });
        world.query<Data<Entity, const Children&>>().for_each([&](Entity e, const Children& c) {
            // An entity without children must not keep an empty Children component, so losing the
            // last child has to remove the component.
            EXPECT_GT(c.size(), 0U);
            for (Entity child : c) {
                ASSERT_TRUE(world.contains(child));
                EXPECT_EQ(world.get<Parent>(child)->get(), e);
            }
        });
    }
};

TEST(Hierarchy, children_keep_insertion_order_and_move_between_parents) {
    Tree t;
    EXPECT_EQ(std::vector<Entity>(t.world.get<Children>(t.root)->begin(), t.world.get<Children>(t.root)->end()),
              (std::vector<Entity>{t.a, t.b}));
    // Moving a2 must also take it out of a's list, which leaves only a1 there. Detaching a1 next
    // empties the list.
    ASSERT_TRUE(set_parent(t.world, t.a2, t.b));
    EXPECT_EQ(t.world.get<Children>(t.a)->size(), 1U);
    EXPECT_EQ((*t.world.get<Children>(t.b))[0], t.a2);
    ASSERT_TRUE(remove_parent(t.world, t.a1));
    EXPECT_FALSE(t.world.has<Children>(t.a)) << "the last child left";
    t.expect_consistent();
}

TEST(Hierarchy, cycles_are_refused_with_a_warning) {
    vosk_core::LogCapture capture;
    Tree t;
    // a1 lies under a, which lies under root, so this link would close a loop of three. The next
    // call is the shortest loop, an entity under itself. Each refusal logs one warning, hence the
    // count of 2.
    EXPECT_FALSE(set_parent(t.world, t.root, t.a1));
    EXPECT_FALSE(set_parent(t.world, t.a, t.a));
    EXPECT_EQ(capture.count("its own ancestor", spdlog::level::warn), 2U);
    EXPECT_FALSE(t.world.has<Parent>(t.root));
    t.expect_consistent();
}

TEST(Hierarchy, despawn_detaches_and_recursive_despawn_takes_the_subtree) {
    Tree t;
    ASSERT_TRUE(t.world.despawn(t.a)); // non-recursive: a1 and a2 become roots
    EXPECT_FALSE(t.world.has<Parent>(t.a1));
    EXPECT_EQ(t.world.get<Children>(t.root)->size(), 1U);
    t.expect_consistent();

    Tree u;
    CommandBuffer buffer;
    Commands commands(u.world, buffer);
    commands.entity(u.a).despawn_recursive();
    buffer.apply(u.world);
    EXPECT_FALSE(u.world.contains(u.a));
    EXPECT_FALSE(u.world.contains(u.a1));
    EXPECT_FALSE(u.world.contains(u.a2));
    EXPECT_TRUE(u.world.contains(u.b));
    EXPECT_EQ(u.world.get<Children>(u.root)->size(), 1U);
    u.expect_consistent();

    // The same buffer is filled again after its apply. Only b is left under root by now, so
    // removing the descendants leaves root alone and the entity count at 1.
    commands.entity(u.root).despawn_descendants();
    buffer.apply(u.world);
    EXPECT_TRUE(u.world.contains(u.root));
    EXPECT_FALSE(u.world.contains(u.b));
    EXPECT_FALSE(u.world.has<Children>(u.root));
    EXPECT_EQ(u.world.entity_count(), 1U);
}

// Many families at once, as one by one: tops inside other tops' subtrees, repeats and stale ids
// are taken once; a top's own parent outside loses it from its Children; components and removal
// logs go as with `despawn`.
TEST(Hierarchy, recursive_despawn_of_many_tops_takes_each_subtree_once) {
    Tree t;
    const Entity other = t.world.spawn(Label{"other"});
    const Entity leaf = t.world.spawn(Label{"leaf"}, Level{3});
    ASSERT_TRUE(set_parent(t.world, leaf, other));
    const Entity gone = t.world.spawn();
    ASSERT_TRUE(t.world.despawn(gone));
    t.world.pool<Label>().removals.readers = 1; // record removals, as a Removals<Label> reader does
    const std::size_t logged = t.world.pool<Label>().removals.entries.size();
    // a1 is inside a's subtree, a is listed twice, gone is stale and leaf hangs under a parent
    // that survives. The entities to go are a, a1, a2 and leaf: 4 of the 7 alive.
    const Entity tops[] = {t.a1, t.a, t.a, gone, leaf};
    despawn_recursive(t.world, std::span<const Entity>(tops));
    for (const Entity e : {t.a, t.a1, t.a2, leaf}) {
        EXPECT_FALSE(t.world.contains(e));
        EXPECT_FALSE(t.world.has<Label>(e));
    }
    EXPECT_EQ(t.world.entity_count(), 3U) << "root, b and other";
    EXPECT_EQ(t.world.get<Children>(t.root)->size(), 1U);
    EXPECT_FALSE(t.world.has<Children>(t.a)) << "despawned with a";
    EXPECT_FALSE(t.world.has<Children>(other)) << "its only child left";
    EXPECT_EQ(t.world.pool<Label>().removals.entries.size() - logged, 4U) << "each removal logged once";
    EXPECT_EQ(t.world.pool<Level>().size(), 0U);
    t.expect_consistent();
    // Slots freed once each: four new entities take four distinct slots.
    std::vector<Entity> fresh;
    for (int i = 0; i < 4; ++i) {
        fresh.push_back(t.world.spawn());
    }
    // adjacent_find compares neighbours only, so the ids are sorted first to bring equal indices
    // together.
    std::sort(fresh.begin(), fresh.end());
    EXPECT_EQ(std::adjacent_find(fresh.begin(), fresh.end(), [](Entity x, Entity y) { return x.index() == y.index(); }),
              fresh.end());
    // An empty span must change nothing: 3 survivors and 4 fresh entities make 7.
    despawn_recursive(t.world, std::span<const Entity>{});
    EXPECT_EQ(t.world.entity_count(), 7U);
}

// Random sequences of every hierarchy operation, through commands and directly, on entities that
// are live, despawned (with their index reused) or spawned in the same buffer: both sides stay
// consistent and no entity ever becomes its own ancestor.
TEST(Hierarchy, random_operations_keep_the_links_consistent_and_acyclic) {
    vosk_core::LogCapture capture; // refusals and no-ops are expected here
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        Tree t;
        std::vector<Entity> known{t.root, t.a, t.b, t.a1, t.a2};
        std::uint32_t state = seed;
        const auto next = [&](std::uint32_t n) {
            // A linear congruential generator, wrapping modulo 2^32, so a failing seed replays the
            // same sequence. The low 8 bits are shifted out because they repeat with short
            // periods. With seed 1 the first state is 1015568748, shifted 3967065, and modulo 5
            // that is 0, so the first pick is root.
            state = state * 1664525U + 1013904223U;
            return (state >> 8) % n;
        };
        // `known` never shrinks, so picks include despawned ids, and x and y may be the same
        // entity.
        const auto any = [&] { return known[next(static_cast<std::uint32_t>(known.size()))]; };
        for (int round = 0; round < 40; ++round) {
            CommandBuffer buffer;
            Commands commands(t.world, buffer);
            for (int step = 0; step < 8; ++step) {
                const Entity x = any();
                const Entity y = any();
                // Draws 0 to 10; 10 takes the default branch. Cases 0 to 8 only queue, while 9 and
                // the default change the world at once, so commands already queued may find their
                // entities gone or moved at the flush.
                switch (next(11)) {
                case 0:
                    // Recorded before the flush, so later steps can name an entity that is still
                    // only reserved.
                    known.push_back(commands.spawn(Label{"new"}).id());
                    commands.entity(y).add_child(known.back());
                    break;
                case 1:
                    commands.entity(x).add_child(y);
                    break;
                case 2:
                    commands.entity(x).set_parent(y);
                    break;
                case 3:
                    // y is passed twice on purpose of the input mix: the list may hold repeats,
                    // and x itself when the picks coincide.
                    commands.entity(x).append_children({y, any(), y});
                    break;
                case 4:
                    commands.entity(x).remove_parent();
                    break;
                case 5:
                    commands.entity(x).remove_children({y, any()});
                    break;
                case 6:
                    commands.entity(x).despawn();
                    break;
                case 7:
                    commands.entity(x).despawn_recursive();
                    break;
                case 8:
                    commands.entity(x).despawn_descendants();
                    break;
                case 9: {
                    const Entity list[] = {y, x, any()};
                    append_children(t.world, any(), list);
                    break;
                }
                default: {
                    const Entity tops[] = {x, y, any()};
                    despawn_recursive(t.world, std::span<const Entity>(tops));
                    known.push_back(t.world.spawn(Label{"reuses a slot"}));
                    break;
                }
                }
            }
            buffer.apply(t.world);
            t.expect_consistent();
            // The link check alone would accept a loop, since two entities that are each other's
            // parent and child agree on both sides. Walking up from e must therefore not arrive at
            // e again.
            t.world.query<Data<Entity>>().for_each([&](Entity e) { ASSERT_FALSE(is_ancestor(t.world, e, e)); });
        }
    }
}

TEST(Hierarchy, child_commands_keep_both_sides_consistent) {
    Tree t;
    CommandBuffer buffer;
    Commands commands(t.world, buffer);
    commands.entity(t.root).remove_children({t.a});
    commands.entity(t.b).append_children({t.a1, t.a2});
    commands.entity(t.a).set_parent(t.b);
    commands.entity(t.a1).remove_parent();
    buffer.apply(t.world);
    // b's list grows to a1, a2, then a, and loses a1 at the end, leaving a2 before a. Moving a1
    // and a2 away had already emptied a's own list.
    EXPECT_EQ(std::vector<Entity>(t.world.get<Children>(t.b)->begin(), t.world.get<Children>(t.b)->end()),
              (std::vector<Entity>{t.a2, t.a}));
    EXPECT_FALSE(t.world.has<Children>(t.a));
    t.expect_consistent();
}

} // namespace
