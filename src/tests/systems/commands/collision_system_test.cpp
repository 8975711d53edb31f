/*
 * Tests how player movement and marked entities are fitted to walls, objects and terrain, and how
 * touching event and warp parts sends requests. Game positions are in centimetres with z up, world
 * transforms in metres with y up: game (x, y, z) is world (x, z, -y) / 100. A test puts the
 * entity's old place in its Transform and its wanted place in Position, steps a frame of chosen
 * length, then reads both back along with the messages and events sent. The marker's first frame
 * snaps the player to the ground, so tests of falling spend one zero-length frame first.
 */
#include "src/systems/commands/collision_system.hpp"

#include <gtest/gtest.h>

#include "src/components/command.hpp"
#include "src/tests/systems/systems_test_support.hpp"
#include "testing/app/test_app.hpp"

namespace vosk_client {
namespace {

namespace msg = vosk_game_common::client_message;
using testing::Collected;

// The first value is the groups the collider belongs to, the second the groups it accepts. A
// building accepts every group, so it can both block and carry the player.
constexpr engine::CollisionGroups building{0x1u, 0xFFFFFFFFu};
// Parts that neither block nor carry (bits 17 and 19 left out of their filters).
constexpr engine::CollisionGroups event_part{0x8u, 0xFFF5FFFFu};
constexpr engine::CollisionGroups warp_part{0x10u, 0xFFF5FFFFu};
// The filter has bits 5, 16 and 18 set. Bits 17 and 19 are absent, as in the event and warp parts,
// so the player walks through.
constexpr engine::CollisionGroups other_character{0x400u, 0x50020u};

struct CollisionApp {
    CollisionApp() {
        // The physics context, the event collector and the flat zone are in place before the first
        // frame. The leaves_positions_alone test removes CurrentZone again to see the systems
        // without one.
        app.insert_resource(engine::PhysicsContext{});
        testing::add_collector<QuestTriggerEvent>(app);
        testing::insert_flat_zone(app);
        app.add_systems(engine::Update, engine::system<&collision_player_system>());
        app.add_systems(engine::Update, engine::system<&collision_height_only_system>());
        app.add_systems(engine::Update, engine::system<&collision_player_system_join_zoin>());
    }

    // A fixed box collider centred at the world point `centre`.
    engine::Entity add_box(engine::Vec3 centre, engine::Vec3 half, engine::CollisionGroups groups) {
        const engine::Entity e = app.world().spawn();
        const engine::Collider collider{engine::Cuboid{half}};
        // The collider goes straight into the physics context and its entity gets no Transform.
        // The top of a box is centre.y + half.y.
        physics().insert(e, engine::ColliderDesc{&collider, std::nullopt, groups, {}},
                         engine::Transform::from_translation(centre).compute_affine());
        return e;
    }

    // The player at the world point `at`, told to be at the game position `wanted`.
    engine::Entity add_player(engine::Vec3 at, engine::Vec3 wanted) {
        // The gap between the two places is the move the next frame has to make; equal places mean
        // standing still.
        return app.world().spawn(Position{wanted}, engine::Transform::from_translation(at), CollisionPlayer{});
    }

    engine::PhysicsContext& physics() { return *app.world().resource_mut<engine::PhysicsContext>(); }
    const std::vector<QuestTriggerEvent>& triggers() {
        return app.world().resource<Collected<QuestTriggerEvent>>()->events;
    }
    // Zero seconds is a useful step: the horizontal move and the snap still happen, but no fall
    // time passes.
    void frame(double seconds) { ASSERT_TRUE(app.step(seconds)); }

    engine::TestApp app;
    // Built from app, so it must stay declared after it: members are initialised in declaration
    // order.
    testing::SentMessages sent{app};
};

TEST(CollisionPlayer, stops_in_front_of_a_wall_however_long_the_frame_step) {
    // The cast ball starts 0.4 m ahead with radius 0.4: a wall face at 1.4 m is met after 0.6 m and
    // the player stops 0.1 m short of that. A wall met within 0.1 m leaves the player where it was.
    const struct {
        // In metres, and turned into a game position by the factor 100 below. The 40 m step would
        // end far behind the wall if only its end point were tested.
        float step;
        float wall_face;
        float expected_x;
    } cases[] = {{2.0f, 1.4f, 0.5f}, {4.0f, 1.4f, 0.5f}, {40.0f, 1.4f, 0.5f}, {0.05f, 0.83f, 0.0f}};
    // The last case traced: the ball's front starts at 0.4 + 0.4 = 0.8 m and the face is at 0.83
    // m. It is met after 0.03 m, less than the 0.1 m gap, so the player stays at 0.
    for (const auto& c : cases) {
        CollisionApp test;
        // The box is 0.1 m thick on either side of its centre, so its near face lies exactly at
        // wall_face.
        test.add_box({c.wall_face + 0.1f, 0.0f, 0.0f}, {0.1f, 5.0f, 5.0f}, building);
        const engine::Entity player = test.add_player({0, 0, 0}, {c.step * 100.0f, 0, 0});
        test.frame(0.0);
        const auto* t = test.app.world().get<engine::Transform>(player);
        EXPECT_NEAR(t->translation.x, c.expected_x, 1e-3f) << c.step;
        EXPECT_LT(t->translation.x + 0.4f, c.wall_face) << c.step;
        EXPECT_NEAR(test.app.world().get<Position>(player)->position.x, c.expected_x * 100.0f, 0.1f) << c.step;
        // The player was spawned without a NextCommand, so the component itself must have been
        // added by the collision.
        EXPECT_EQ(test.app.world().get<NextCommand>(player)->command, Command{Command::Stop{}}) << c.step;
        const auto messages = test.sent.take();
        ASSERT_EQ(messages.size(), 1u) << c.step;
        const auto& collision = std::get<msg::MoveCollision>(messages[0].value);
        EXPECT_NEAR(collision.position.x, c.expected_x * 100.0f, 0.1f) << c.step;
        EXPECT_NEAR(collision.position.z, 120.0f, 1e-3f) << "the lift of the cast is sent";
        EXPECT_EQ(t->translation.y, 0.0f) << "the ground step puts it back down";
    }
}

TEST(CollisionPlayer, walks_freely_where_only_terrain_and_creatures_are) {
    CollisionApp test;
    test.add_box({1.5f, 0.0f, 0.0f}, {0.1f, 5.0f, 5.0f}, other_character);
    const engine::Entity player = test.add_player({0, 0, 0}, {300.0f, 0, 0});
    // Game (700, -700, 0) is world (7, 0, 7), the place it already has, so this player has no move
    // to make.
    const engine::Entity still = test.add_player({7, 0, 7}, {700.0f, -700.0f, 0});
    test.frame(0.0);
    EXPECT_EQ(test.app.world().get<engine::Transform>(player)->translation, engine::Vec3(3, 0, 0));
    EXPECT_EQ(test.app.world().get<engine::Transform>(still)->translation, engine::Vec3(7, 0, 7));
    // Any collision would have added a Stop here, so its absence shows the box from 1.4 to 1.6 m
    // was passed without contact.
    EXPECT_FALSE(test.app.world().has<NextCommand>(player));
    EXPECT_TRUE(test.sent.take().empty());
}

TEST(CollisionPlayer, falls_at_most_9_81_m_per_second_and_steps_up_at_once) {
    CollisionApp test;
    const engine::Entity player = test.add_player({0, 0, 0}, {0, 0, 0});
    test.frame(0.0); // the zone-entry snap of the new marker
    // The marker is no longer new, so the player must fall from here at limited speed instead of
    // snapping down.
    test.app.world().get_mut<engine::Transform>(player)->translation.y = 5.0f;
    test.frame(0.1);
    EXPECT_NEAR(test.app.world().get<engine::Transform>(player)->translation.y, 5.0f - 0.981f, 1e-4f);
    EXPECT_NEAR(test.app.world().get<Position>(player)->position.z, (5.0f - 0.981f) * 100.0f, 1e-2f);
    // One second allows 9.81 m but only 4.019 m remain, so the fall must end on the ground and not
    // below it.
    test.frame(1.0);
    EXPECT_EQ(test.app.world().get<engine::Transform>(player)->translation.y, 0.0f);

    // A step 0.5 m high ahead: walking onto it lifts the player in the same frame.
    test.add_box({2.0f, 0.25f, 0.0f}, {0.5f, 0.25f, 0.5f}, engine::CollisionGroups{0x1u, 0xFFFFFFFFu});
    // The target is the middle of the step, whose top is 0.25 + 0.25 = 0.5 m. That is below the
    // lifted cast, so the step does not stop the walk.
    test.app.world().get_mut<Position>(player)->position = engine::Vec3(200.0f, 0.0f, 0.0f);
    test.frame(1.0 / 60.0);
    EXPECT_NEAR(test.app.world().get<engine::Transform>(player)->translation.y, 0.5f, 1e-4f);
}

// Some hundred metres up a float height moves in steps of 0.06 mm, more than a short frame's fall.
TEST(CollisionPlayer, falls_as_far_at_any_frame_length) {
    for (const double dt : {0.0167, 0.001, 0.0001, 0.00001}) {
        CollisionApp test;
        const engine::Entity player = test.add_player({0, 0, 0}, {0, 0, 0});
        test.frame(0.0);
        test.app.world().get_mut<engine::Transform>(player)->translation.y = 600.0f;
        // About half a second in whole frames: 30 at 0.0167 s, 50000 at 0.00001 s. The expected
        // height uses dt * frames, since 30 frames make 0.501 s.
        const auto frames = static_cast<int>(std::lround(0.5 / dt));
        for (int i = 0; i < frames; ++i) {
            test.frame(dt);
        }
        // At 0.00001 s a frame falls 0.098 mm, about 1.6 float steps at this height. Rounding that
        // to 2 steps in every frame would add up to about 6.1 m instead of 4.9 m.
        EXPECT_NEAR(test.app.world().get<engine::Transform>(player)->translation.y, 600.0 - 9.81 * dt * frames, 0.01)
            << dt;
    }
}

TEST(CollisionPlayer, fires_event_and_warp_objects_once_per_five_seconds) {
    CollisionApp test;
    auto& world = test.app.world();
    const engine::Entity event = world.spawn(EventObject{"TRIGGER-1", "", 0.0});
    const engine::Entity event_box = test.add_box({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, event_part);
    // The event object sits on another entity than its collider, so the touch has to be followed
    // through ColliderParent. The nameless one below carries the EventObject on the collider's own
    // entity.
    world.insert(event_box, ColliderParent{event});
    const engine::Entity nameless = test.add_box({10, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, event_part);
    world.insert(nameless, EventObject{"", "", 0.0});
    const engine::Entity warp = world.spawn(WarpObject{vosk_data::WarpGateId(7), 0.0});
    world.insert(test.add_box({20, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, warp_part), ColliderParent{warp});

    const engine::Entity player = test.add_player({0, 0, 0}, {0, 0, 0});
    // The last touch starts at 0.0, so time 0 is still within the five seconds and nothing is
    // sent. At 6 s the first trigger fires, 7 s is too soon, and 11.5 s is 5.5 s later and fires
    // the second.
    test.frame(0.0);
    test.frame(6.0);
    test.frame(1.0); // 7 s: within 5 s of the first touch
    test.frame(4.5); // 11.5 s
    const auto hash = vosk_data::QuestTriggerHash::from("TRIGGER-1");
    const std::vector<QuestTriggerEvent> expected(2, QuestTriggerEvent{QuestTriggerEvent::DoTrigger{hash}});
    EXPECT_EQ(test.triggers(), expected);
    EXPECT_EQ(world.get<EventObject>(event)->last_collision, 11.5);

    world.get_mut<Position>(player)->position = engine::Vec3(1000, 0, 0);
    test.frame(1.0);
    EXPECT_EQ(test.triggers().size(), 2u) << "a nameless event object sends nothing";
    // The touch time is recorded even though no trigger was sent.
    EXPECT_EQ(world.get<EventObject>(nameless)->last_collision, 12.5);

    world.get_mut<Position>(player)->position = engine::Vec3(2000, 0, 0);
    test.frame(1.0);
    // The warp fires at 13.5 s and is touched again at 14.5 s. One message in total also shows
    // that none of the parts caused a MoveCollision on the way.
    test.frame(1.0);
    const auto messages = test.sent.take();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(std::get<msg::WarpGateRequest>(messages[0].value).warp_gate_id, vosk_data::WarpGateId(7));
}

TEST(CollisionHeightOnly, places_changed_marked_entities_on_the_higher_of_object_and_terrain) {
    CollisionApp test;
    auto& world = test.app.world();
    test.add_box({0, 2.0f, 0}, {1, 0.5f, 1}, building);   // top at 2.5 m
    test.add_box({10, -3.0f, 0}, {1, 0.5f, 1}, building); // top below the terrain
    const engine::Entity on_box = world.spawn(Position{{0, 0, 0}}, engine::Transform{}, CollisionHeightOnly{});
    // The box top here is -2.5 m and the wanted height -8 m. The terrain at 0 is above both, so
    // the entity is lifted to 0.
    const engine::Entity below = world.spawn(Position{{1000, 0, -800}}, engine::Transform{}, CollisionHeightOnly{});
    const engine::Entity unmarked = world.spawn(Position{{0, 0, 0}}, engine::Transform{});
    test.frame(0.0);
    EXPECT_NEAR(world.get<engine::Transform>(on_box)->translation.y, 2.5f, 1e-3f);
    EXPECT_NEAR(world.get<Position>(on_box)->position.z, 250.0f, 0.1f);
    EXPECT_EQ(world.get<engine::Transform>(below)->translation, engine::Vec3(10, 0, 0));
    EXPECT_EQ(world.get<Position>(below)->position.z, 0.0f);
    // It stands under the same box as on_box and stays at 0, because it lacks the marker.
    EXPECT_EQ(world.get<engine::Transform>(unmarked)->translation, engine::Vec3(0, 0, 0));

    // Unchanged since the last run: left where it is, even if something placed it elsewhere silently.
    world.get_tracked<engine::Transform>(on_box, 0, 0).write_silently().translation.y = 9.0f;
    // Handling the entity again would pull it from 9 back to 2.5 m. The silent write does not
    // count as a change, so it must be skipped.
    test.frame(0.1);
    EXPECT_EQ(world.get<engine::Transform>(on_box)->translation.y, 9.0f);
}

TEST(CollisionJoinZone, snaps_the_player_to_the_ground_when_its_marker_is_inserted) {
    CollisionApp test;
    auto& world = test.app.world();
    test.add_box({0, 30.0f, 0}, {1, 0.5f, 1}, building); // a roof at 30.5 m
    const engine::Entity player = world.spawn(Position{{0, 0, 0}}, engine::Transform::from_xyz(0, 500, 0));
    test.frame(0.0);
    EXPECT_EQ(world.get<engine::Transform>(player)->translation.y, 500.0f) << "no marker yet";
    world.insert(player, CollisionPlayer{});
    // No time passes in this frame, so falling cannot explain the drop from 500 m. The snap takes
    // the roof and not the terrain beneath it.
    test.frame(0.0);
    EXPECT_NEAR(world.get<engine::Transform>(player)->translation.y, 30.5f, 0.01f) << "f32 steps near 1e5 m";
}

TEST(CollisionPlayer, leaves_positions_alone_without_a_loaded_zone) {
    CollisionApp test;
    test.app.world().remove_resource<CurrentZone>();
    // With a zone this player would walk 3 m and, in the one-second frame, fall to the ground.
    // Without one neither may happen.
    const engine::Entity player = test.add_player({0, 5, 0}, {300, 0, 0});
    const engine::Entity other =
        test.app.world().spawn(Position{{100, 0, 0}}, engine::Transform::from_xyz(0, 4, 0), CollisionHeightOnly{});
    test.frame(0.0);
    test.frame(1.0);
    EXPECT_EQ(test.app.world().get<engine::Transform>(player)->translation, engine::Vec3(0, 5, 0));
    EXPECT_EQ(test.app.world().get<engine::Transform>(other)->translation, engine::Vec3(0, 4, 0));
}

} // namespace
} // namespace vosk_client
