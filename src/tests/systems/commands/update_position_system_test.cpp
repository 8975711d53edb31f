/*
 * Covers the movement of entities that follow a move command, first through the pure step function
 * with tables of cases, then through the system running in a small test app. The app tests spawn
 * an entity with a command, a speed, a facing and a position, run a frame of 0 s, and then run
 * frames of known length. Position and FacingDirection are compared with values worked out by
 * hand. In the long walk PositionRemainder matters too, because ground the float position cannot
 * yet show is held there between frames.
 */
#include "src/systems/commands/update_position_system.hpp"

#include <cmath>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

#include "engine/app/system_config.hpp"
#include "testing/app/test_app.hpp"

namespace vosk_client {
namespace {

constexpr float pi = std::numbers::pi_v<float>;

// One row of the step table. An empty `desired` means the step must give no new facing. Otherwise
// it is atan2(dy, dx) + pi, so a walk along +X gives 0 + pi and one along +Y gives pi / 2 + pi.
struct StepCase {
    const char* what;
    engine::Vec3 from;
    engine::Vec3 to;
    float speed;
    float dt;
    engine::Vec3 expected;
    std::optional<float> desired;
};

TEST(UpdatePosition, steps_toward_the_destination_and_takes_it_whole_on_arrival) {
    const StepCase cases[] = {
        {"same X and Y snaps Z, keeps the facing", {5, 5, 10}, {5, 5, 300}, 100, 1, {5, 5, 300}, std::nullopt},
        {"a partial step keeps Z", {0, 0, 50}, {1000, 0, 0}, 200, 0.5f, {100, 0, 50}, pi},
        {"an overshooting step stops on the destination",
         {0, 0, 50},
         {30, 40, 7},
         100,
         1,
         {30, 40, 7},
         std::atan2(40.0f, 30.0f) + pi},
        {"an exact step arrives", {0, 0, 0}, {0, 100, 9}, 100, 1, {0, 100, 9}, pi / 2 + pi},
        {"speed 0 turns without moving", {0, 0, 0}, {-100, 0, 0}, 0, 1, {0, 0, 0}, std::atan2(0.0f, -100.0f) + pi},
    };
    for (const StepCase& c : cases) {
        // The reach is speed * dt. With 200 * 0.5 = 100 of 1000 cm the step is partial and Z stays
        // 50; with a reach of 100 over the 50 cm to (30, 40) the destination is taken whole, Z
        // included.
        const PositionStep step = step_toward(c.from, c.to, c.speed, c.dt);
        EXPECT_NEAR(step.position.x, c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(step.position.y, c.expected.y, 1e-3f) << c.what;
        EXPECT_EQ(step.position.z, c.expected.z) << c.what;
        // This must stop the test on a mismatch, since the next lines dereference both optionals.
        ASSERT_EQ(step.desired.has_value(), c.desired.has_value()) << c.what;
        if (c.desired) {
            EXPECT_NEAR(*step.desired, *c.desired, 1e-6f) << c.what;
        }
    }
}

TEST(UpdatePosition, a_destination_or_speed_that_is_no_usable_number_leaves_the_entity_where_it_is) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const engine::Vec3 from(100, 200, 30);
    struct Case {
        const char* what;
        engine::Vec3 to;
        float speed;
        bool turns; // toward +X
    };
    const Case cases[] = {
        {"NaN destination X", {nan, 0, 0}, 100, false},
        {"NaN destination Z on the spot", {100, 200, nan}, 100, false},
        {"infinite destination", {inf, -inf, 0}, 100, false},
        {"NaN speed", {1000, 200, 0}, nan, true},
        {"infinite speed", {1000, 200, 0}, inf, true},
        {"negative speed", {1000, 200, 0}, -100, true},
    };
    for (const Case& c : cases) {
        const PositionStep step = step_toward(from, c.to, c.speed, 0.5f);
        // NaN equals nothing, so the exact comparison also fails if a bad input leaks into the
        // position.
        EXPECT_EQ(step.position, from) << c.what;
        ASSERT_EQ(step.desired.has_value(), c.turns) << c.what;
        if (c.turns) {
            // From (100, 200) to (1000, 200) is straight along +X. The facing comes from the
            // destination alone, so even a negative speed does not turn it round.
            EXPECT_NEAR(*step.desired, pi, 1e-6f) << c.what;
        }
    }
}

TEST(UpdatePosition, moves_only_entities_whose_command_is_move) {
    engine::TestApp app;
    app.add_systems(engine::Update, engine::system<&update_position_system>());
    auto& world = app.world();
    const vosk_game_common::MoveSpeed speed{100.0f};
    const engine::Entity mover = world.spawn(Command{CommandMove{engine::Vec3(1000, 0, 0)}}, speed, FacingDirection{},
                                             Position{engine::Vec3(0, 0, 20)});
    const engine::Entity idle =
        world.spawn(Command{Command::Stop{}}, speed, FacingDirection{1.0f, 1.0f}, Position{engine::Vec3(0, 0, 20)});
    // A frame of 0 s moves nothing, so the 0.5 s frame accounts for the whole distance: 100 * 0.5
    // = 50.
    ASSERT_TRUE(app.step(0.0));
    ASSERT_TRUE(app.step(0.5));
    EXPECT_NEAR(world.get<Position>(mover)->position.x, 50.0f, 1e-3f);
    EXPECT_EQ(world.get<Position>(mover)->position.z, 20.0f);
    EXPECT_NEAR(world.get<FacingDirection>(mover)->desired, pi, 1e-6f);
    EXPECT_EQ(world.get<Position>(idle)->position, engine::Vec3(0, 0, 20));
    EXPECT_EQ(world.get<FacingDirection>(idle)->desired, 1.0f);
}

// At zone coordinates a float position moves in steps of 0.03 cm, more than a step of a short frame.
TEST(UpdatePosition, a_walk_at_zone_coordinates_covers_the_same_ground_at_any_frame_length) {
    const engine::Vec3 from(520000.0f, 520000.0f, 0.0f);
    const engine::Vec3 to(520060.0f, 520080.0f, 0.0f); // 100 cm away
    constexpr double speed = 190.0;                    // there after 0.526 s
    // Floats near 520000 are 0.03125 apart. At 0.0001 s a step is 0.019 cm, or 0.0114 in X, which
    // is under half that spacing and would round away if it were simply added to the position.
    for (const double dt : {0.0167, 0.001, 0.0001, 0.00001}) {
        engine::TestApp app;
        app.add_systems(engine::Update, engine::system<&update_position_system>());
        const engine::Entity walker =
            app.world().spawn(Command{CommandMove{to}}, vosk_game_common::MoveSpeed{static_cast<float>(speed)},
                              FacingDirection{}, Position{from});
        ASSERT_TRUE(app.step(0.0));
        const auto at = [&] { return app.world().get<Position>(walker)->position; };
        // Rounded to whole frames: 0.25 / 0.0167 gives 15, so the distance is computed from the
        // frames really run, 190 * 0.0167 * 15 = 47.6 cm.
        const auto halfway_frames = static_cast<int>(std::lround(0.25 / dt));
        for (int i = 0; i < halfway_frames; ++i) {
            ASSERT_TRUE(app.step(dt));
        }
        const double walked = speed * dt * halfway_frames;
        EXPECT_NEAR(at().x, from.x + 0.6 * walked, 1.0) << dt;
        EXPECT_NEAR(at().y, from.y + 0.8 * walked, 1.0) << dt;
        // The float position meets the destination up to half its spacing early; the walk is over
        // when nothing is left over either.
        const auto arrived = [&] {
            const PositionRemainder* left = app.world().get<PositionRemainder>(walker);
            return at() == to && (left == nullptr || left->walk == engine::Vec2(0.0f));
        };
        int frames = halfway_frames;
        // The shortest frame needs about 52632 frames to arrive, so the cap ends only a walk that
        // never gets there.
        while (!arrived() && frames < 100000) {
            ASSERT_TRUE(app.step(dt));
            ++frames;
        }
        EXPECT_NEAR(frames * dt, 100.0 / speed, dt) << dt;
    }
}

} // namespace
} // namespace vosk_client
