/*
 * Flies projectiles from launch to hit and checks frame counts, path and the resulting HitEvent. A
 * SpawnProjectileEvent is turned into a Projectile entity by the spawn system, and the projectile
 * system then moves it until it arrives, when it is removed and, for a target entity that still
 * exists, reports a hit. Both systems run chained in one small app, and time passes only through
 * step(), so a flight is an exact number of frames. The tests take one step for the launch before
 * they start to count.
 */
#include "src/systems/combat/projectile_system.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/app/system_config.hpp"
#include "src/systems/combat/spawn_projectile_system.hpp"
#include "src/tests/systems/combat/combat_test_support.hpp"

namespace vosk_client {
namespace {

// Holds just the events and the two systems a flight needs. The chain fixes their order, spawning
// before moving, and the frame counts in the tests rest on that order.
struct ProjectileApp : engine::TestApp {
    ProjectileApp() {
        add_event<SpawnProjectileEvent>();
        add_event<SpawnEffectEvent>();
        add_event<HitEvent>();
        add_systems(engine::Update, engine::systems<&spawn_projectile_system, &projectile_system>().chain());
        // EXPECT_TRUE is used because the ASSERT_ macros return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(step(0.0));
    }
    // Sets the local and the global transform to the same place at once, so a test need not wait
    // for one to be derived from the other.
    engine::Entity place(engine::Vec3 at) {
        return world().spawn(engine::Transform::from_translation(at),
                             engine::GlobalTransform(engine::Transform::from_translation(at)));
    }
    // The translation has to change first, because the global transform is rebuilt from it. In the
    // other order the systems would see the old place.
    void move(engine::Entity e, engine::Vec3 by) {
        world().get_mut<engine::Transform>(e)->translation += by;
        *world().get_mut<engine::GlobalTransform>(e) = engine::GlobalTransform(*world().get<engine::Transform>(e));
    }
    std::size_t projectiles() { return world().query<engine::Data<const Projectile&>>().count(); }
};

struct Flight {
    std::size_t frames = 0; // frames flown until the hit (0: none within the limit)
    std::vector<HitEvent> hits;
};

// Launches from the origin (0, 0.5, 0) at a target 10 m away along x and steps until a hit or
// `limit` frames; the target moves by `target_step` after every frame.
Flight fly(std::uint8_t move_type, float speed, double dt, engine::Vec3 target_step = engine::Vec3(0.0f),
           std::size_t limit = 100) {
    ProjectileApp app;
    const engine::Entity source = app.place(engine::Vec3(0.0f, 0.5f, 0.0f));
    // The aim is raised by 0.5 m above the target, so a target at height 0 and a source at 0.5
    // give a level flight of exactly 10 m.
    const engine::Entity target = app.place(engine::Vec3(10.0f, 0.0f, 0.0f));
    send_event(app, SpawnProjectileEvent{source,
                                         std::nullopt,
                                         {target},
                                         speed,
                                         vosk_data::EffectId(3),
                                         vosk_data::SoundId(4),
                                         std::nullopt,
                                         true,
                                         move_type});
    EXPECT_TRUE(app.step(dt)); // the launch
    Flight flight;
    for (std::size_t frame = 1; frame <= limit; ++frame) {
        EXPECT_TRUE(app.step(dt));
        // The target moves after the step, so the flight reacts to the new place one frame later:
        // in frame k the target has moved k - 1 times.
        app.move(target, target_step);
        // Events are taken in every frame, so the loop stops at the first frame with a hit.
        // Without one, frames stays 0 and hits stays empty.
        flight.hits = take_events<HitEvent>(app);
        if (!flight.hits.empty()) {
            flight.frames = frame;
            EXPECT_EQ(app.projectiles(), 0u);
            break;
        }
    }
    return flight;
}

TEST(ProjectileSystem, flights_at_a_fixed_step) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::uint8_t move_type;
        float speed;
        engine::Vec3 target_step;
        std::size_t frames;
    };
    // At 8 m/s and 0.125 s a frame covers 1 m. With the target moving away, frame 19 sets 19 m
    // flown against 10 + 18 * 0.5 = 19 m, while frame 18 is still 0.5 m short. With the target
    // approaching, frame 5 has 5 m against 6 m, and frame 6 has 6 m against 5 m, so the projectile
    // has reached it.
    const std::vector<Case> cases{
        {"straight, 1 m a frame, arrives within 0.1 m", 0, 8.0f, engine::Vec3(0.0f), 10},
        {"straight follows a target moving away", 0, 8.0f, engine::Vec3(0.5f, 0.0f, 0.0f), 19},
        {"straight meets a target coming towards it", 0, 8.0f, engine::Vec3(-1.0f, 0.0f, 0.0f), 6},
        {"an arc lands after distance / speed", 1, 8.0f, engine::Vec3(0.0f), 10},
        {"whatever the target does meanwhile", 1, 8.0f, engine::Vec3(5.0f, 0.0f, 5.0f), 10},
        {"any other move type hits at once", 2, 8.0f, engine::Vec3(0.0f), 1},
        {"a straight one without speed arrives at once", 0, 0.0f, engine::Vec3(0.0f), 1},
        {"an arc with a speed of NaN arrives at once", 1, nan, engine::Vec3(0.0f), 1},
        {"a straight one with negative speed arrives at once", 0, -3.0f, engine::Vec3(0.0f), 1},
    };
    for (const Case& c : cases) {
        const Flight flight = fly(c.move_type, c.speed, 0.125, c.target_step);
        EXPECT_EQ(flight.frames, c.frames) << c.name;
        // A single hit is required before hits[0] is read, and it also rules out a projectile that
        // reports twice.
        ASSERT_EQ(flight.hits.size(), 1u) << c.name;
        EXPECT_EQ(flight.hits[0].effect_id, vosk_data::EffectId(3)) << c.name;
        EXPECT_EQ(flight.hits[0].hit_sound_id, vosk_data::SoundId(4)) << c.name;
        EXPECT_TRUE(flight.hits[0].apply_damage) << c.name;
    }
}

// At zone coordinates a float translation moves in steps of half a millimetre, more than the
// flight of a short frame.
TEST(ProjectileSystem, flights_at_zone_coordinates_are_the_same_at_any_frame_length) {
    // Near 5200 neighbouring floats lie about 0.00049 m apart. The shortest frame below flies 23 *
    // 0.00001 = 0.00023 m, less than half of that, so adding it straight to the translation would
    // round back to the old place and the projectile would stand still.
    const engine::Vec3 start(5200.0f, 0.5f, -5200.0f);
    constexpr float speed = 23.0f; // 10 m; the straight flight ends 0.1 m short
    for (const std::uint8_t move_type : {projectile_move_straight, projectile_move_arc}) {
        // About 0.435 s for the arc over the full 10 m and 0.430 s for the straight flight over
        // 9.9 m.
        const double flight_time = (move_type == projectile_move_arc ? 10.0 : 9.9) / speed;
        for (const double dt : {0.0167, 0.001, 0.0001, 0.00001}) {
            ProjectileApp app;
            const engine::Entity source = app.place(start);
            const engine::Entity target = app.place(start + engine::Vec3(10.0f, -0.5f, 0.0f));
            send_event(app, SpawnProjectileEvent{source, std::nullopt, {target}, speed, {}, {}, {}, true, move_type});
            ASSERT_TRUE(app.step(dt)); // the launch
            // Frames in a quarter of a second: 15 at 0.0167 and 25000 at 0.00001. Rounding keeps a
            // quotient that falls just below a whole number from losing a frame.
            const auto quarter = static_cast<std::size_t>(std::lround(0.25 / dt));
            std::size_t frames = 0;
            while (take_events<HitEvent>(app).empty() && frames < 8 * quarter) { // two seconds at most
                ASSERT_TRUE(app.step(dt));
                ++frames;
                // A quarter of a second is before either kind of flight ends, so the projectile is
                // still on its way, about 5.75 m from the start. The tolerance allows for one
                // frame of flight.
                if (frames == quarter) {
                    app.world().query<engine::Data<const Projectile&, const engine::Transform&>>().for_each(
                        [&](const Projectile&, const engine::Transform& t) {
                            EXPECT_NEAR(t.translation.x, start.x + speed * 0.25, speed * dt + 0.01) << dt;
                        });
                }
            }
            // The frame of the hit comes after the last step.
            EXPECT_NEAR(static_cast<double>(frames - 1) * dt, flight_time, dt) << int{move_type} << " " << dt;
        }
    }
}

// The distance is 0, so the flight time is 0 as well. The arc must come down as a normal hit in
// the step after the launch, not fail on the empty path.
TEST(ProjectileSystem, an_arc_onto_its_own_start_point_arrives_at_once) {
    ProjectileApp app;
    const engine::Entity source = app.place(engine::Vec3(0.0f, 0.0f, 0.0f));
    const engine::Entity target = app.place(engine::Vec3(0.0f, 0.0f, 0.0f));
    // The aim is raised by 0.5 m, so start at the aim point itself.
    app.move(source, engine::Vec3(0.0f, 0.5f, 0.0f));
    send_event(app,
               SpawnProjectileEvent{
                   source, std::nullopt, {target}, 5.0f, std::nullopt, std::nullopt, vosk_data::SkillId(9), false, 1});
    ASSERT_TRUE(app.step(0.1));
    ASSERT_TRUE(app.step(0.1));
    const std::vector<HitEvent> hits = take_events<HitEvent>(app);
    ASSERT_EQ(hits.size(), 1u);
    // The event is compared as a whole, so it also checks that skill 9 and the false given at
    // launch reach the hit unchanged.
    EXPECT_EQ(hits[0], (HitEvent{source, target, std::nullopt, vosk_data::SkillId(9), std::nullopt, false, false}));
}

TEST(ProjectileSystem, an_arc_rises_and_comes_down_on_its_straight_line) {
    ProjectileApp app;
    const engine::Entity source = app.place(engine::Vec3(0.0f, 0.5f, 0.0f));
    const engine::Entity target = app.place(engine::Vec3(8.0f, 0.0f, 0.0f));
    send_event(app, SpawnProjectileEvent{source, std::nullopt, {target}, 8.0f, {}, {}, {}, true, 1});
    ASSERT_TRUE(app.step(0.125));
    std::vector<float> heights;
    // 8 m at 8 m/s take one second, or eight frames of 0.125 s. Seven are recorded, so the
    // projectile is still in the air in each of them, and heights[3] lies in the middle of the
    // flight.
    for (int frame = 0; frame < 7; ++frame) {
        ASSERT_TRUE(app.step(0.125));
        app.world().query<engine::Data<const Projectile&, const engine::Transform&>>().for_each(
            [&](const Projectile&, const engine::Transform& t) { heights.push_back(t.translation.y); });
    }
    ASSERT_EQ(heights.size(), 7u);
    EXPECT_GT(heights[3], heights[0]);
    EXPECT_GT(heights[3], heights[6]);
    // Speed falls before each move, so the stepped arc is back on its line one step before landing.
    EXPECT_NEAR(heights[6], 0.5f, 1e-3f);
}

// Both kinds of aim share one course: the projectile has to disappear in the end, but with no
// living target entity there is nobody to report a hit on.
TEST(ProjectileSystem, a_vanished_target_or_a_position_gets_no_hit) {
    for (const bool position_target : {false, true}) {
        ProjectileApp app;
        const engine::Entity source = app.place(engine::Vec3(0.0f));
        const engine::Entity target = app.place(engine::Vec3(3.0f, 0.0f, 0.0f));
        ProjectileTarget aim =
            position_target ? ProjectileTarget{engine::Vec3(3.0f, 0.0f, 0.0f)} : ProjectileTarget{target};
        send_event(app, SpawnProjectileEvent{source, std::nullopt, aim, 1.0f, {}, {}, {}, true, 0});
        ASSERT_TRUE(app.step(0.1));
        ASSERT_TRUE(app.step(0.1));
        // After 0.2 s at 1 m/s the projectile has most of its 3 m ahead, so the despawn below
        // happens in mid-flight.
        EXPECT_EQ(app.projectiles(), 1u);
        if (!position_target) {
            app.world().despawn(target);
        }
        // Forty frames of 0.1 s are four seconds, longer than the three or so that the whole
        // distance takes.
        for (int frame = 0; frame < 40; ++frame) {
            ASSERT_TRUE(app.step(0.1));
        }
        EXPECT_EQ(app.projectiles(), 0u);
        EXPECT_TRUE(take_events<HitEvent>(app).empty());
    }
}

TEST(ProjectileSystem, the_flying_projectile_faces_its_movement) {
    // The direction has length 2 on purpose: the turned unit vector must still have length 1, so
    // the length of the input must not leak into the rotation.
    const engine::Quat q = rotation_from_x(engine::Vec3(0.0f, 0.0f, 2.0f));
    const engine::Vec3 turned = q * engine::Vec3(1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.z, 1.0f, 1e-6f);
    // Straight backwards is the special case of a rotation between two vectors: their cross
    // product is zero and gives no axis, so one has to be chosen.
    const engine::Vec3 back = rotation_from_x(engine::Vec3(-1.0f, 0.0f, 0.0f)) * engine::Vec3(1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(back.x, -1.0f, 1e-6f);
}

} // namespace
} // namespace vosk_client
