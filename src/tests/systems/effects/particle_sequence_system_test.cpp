#include "src/systems/effects/particle_sequence_system.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/system_config.hpp"
#include "testing/app/test_app.hpp"

namespace vosk_client {
namespace {

namespace vfr = vosk_file_readers;
using Kind = vfr::PtlKeyframeData;
using vfr::PtlRange;
using vfr::PtlUpdateCoords;

PtlRange fixed(float v) {
    return {v, v};
}

ParticleSequenceKeyframe keyframe(Kind data, float start, bool fade = false) {
    return ParticleSequenceKeyframe{std::nullopt, std::move(data), start, fade};
}

// Links each keyframe to the first later fade end point of its kind, as the conversion does.
void link(std::vector<ParticleSequenceKeyframe>& keyframes) {
    for (std::size_t i = 0; i < keyframes.size(); ++i) {
        for (std::size_t j = i + 1; j < keyframes.size(); ++j) {
            if (keyframes[j].fade && keyframes[j].data.value.index() == keyframes[i].data.value.index()) {
                keyframes[i].next_fade_keyframe = j;
                break;
            }
        }
    }
}

// An emitter that gives out exactly one long-lived particle in its first frame of 1 s (1.5 owed,
// the loop limit reached at once) and nothing after. No draws: every range is a single value.
ParticleSequence one_particle(std::vector<ParticleSequenceKeyframe> keyframes,
                              PtlUpdateCoords coords = PtlUpdateCoords::World) {
    ParticleSequence s;
    link(keyframes);
    s.keyframes = std::move(keyframes);
    s.emit_rate = fixed(1.5f);
    s.life = fixed(1000.0f);
    s.loop_count = 1;
    s.num_particles = 1;
    s.update_coords = coords;
    return s;
}

struct Emitter {
    Emitter() = default;
    explicit Emitter(ParticleSequence s) : sequence(std::move(s)) {}

    ParticleSequence sequence;
    ParticleRenderData render;
    engine::GlobalTransform transform;
    std::mt19937 rng{7};

    void frame(float dt) { update_particle_sequence(rng, dt, transform, sequence, render); }
    ActiveParticle& particle() { return sequence.particles.at(0); }
};

void expect_components(const std::vector<float>& got, const std::vector<float>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i], want[i], 1e-4f) << what << " component " << i;
    }
}

// Every kind that sets a property: its value at birth (keyframe at time 0) and the rate towards a
// fade end point at particle time 4.8 (one real second). Half a second later the property is
// half-way.
TEST(ParticleSequenceSystem, every_keyframe_kind_sets_its_property_and_fades_towards_the_end_point) {
    struct Case {
        std::string name;
        Kind start, end;
        std::function<std::vector<float>(const ActiveParticle&)> property;
        std::vector<float> at_birth, half_way;
    };
    const auto v2 = [](engine::Vec2 v) { return std::vector<float>{v.x, v.y}; };
    const auto v3 = [](engine::Vec3 v) { return std::vector<float>{v.x, v.y, v.z}; };
    const std::vector<Case> cases = {
        {"Size",
         Kind{Kind::Size{fixed(20), fixed(40)}},
         Kind{Kind::Size{fixed(60), fixed(80)}},
         [&](const ActiveParticle& p) { return v2(p.size); },
         {20, 40},
         {40, 60}},
        {"Red",
         Kind{Kind::Red{fixed(0.2f)}},
         Kind{Kind::Red{fixed(0.6f)}},
         [](const ActiveParticle& p) { return std::vector{p.color.r}; },
         {0.2f},
         {0.4f}},
        {"Green",
         Kind{Kind::Green{fixed(0.2f)}},
         Kind{Kind::Green{fixed(0.6f)}},
         [](const ActiveParticle& p) { return std::vector{p.color.g}; },
         {0.2f},
         {0.4f}},
        {"Blue",
         Kind{Kind::Blue{fixed(0.2f)}},
         Kind{Kind::Blue{fixed(0.6f)}},
         [](const ActiveParticle& p) { return std::vector{p.color.b}; },
         {0.2f},
         {0.4f}},
        {"Alpha",
         Kind{Kind::Alpha{fixed(1.0f)}},
         Kind{Kind::Alpha{fixed(0.0f)}},
         [](const ActiveParticle& p) { return std::vector{p.color.a}; },
         {1.0f},
         {0.5f}},
        {"Colour",
         Kind{Kind::Color{fixed(0.2f), fixed(0.4f), fixed(0.6f), fixed(0.8f)}},
         Kind{Kind::Color{fixed(0.6f), fixed(0.8f), fixed(1.0f), fixed(0.0f)}},
         [](const ActiveParticle& p) {
             return std::vector{p.color.r, p.color.g, p.color.b, p.color.a};
         },
         {0.2f, 0.4f, 0.6f, 0.8f},
         {0.4f, 0.6f, 0.8f, 0.4f}},
        {"VelocityX",
         Kind{Kind::VelocityX{fixed(10)}},
         Kind{Kind::VelocityX{fixed(30)}},
         [](const ActiveParticle& p) { return std::vector{p.velocity.x}; },
         {10},
         {20}},
        {"VelocityY",
         Kind{Kind::VelocityY{fixed(10)}},
         Kind{Kind::VelocityY{fixed(30)}},
         [](const ActiveParticle& p) { return std::vector{p.velocity.y}; },
         {10},
         {20}},
        {"VelocityZ",
         Kind{Kind::VelocityZ{fixed(10)}},
         Kind{Kind::VelocityZ{fixed(30)}},
         [](const ActiveParticle& p) { return std::vector{p.velocity.z}; },
         {10},
         {20}},
        {"Velocity",
         Kind{Kind::Velocity{fixed(10), fixed(-10), fixed(0)}},
         Kind{Kind::Velocity{fixed(30), fixed(10), fixed(40)}},
         [&](const ActiveParticle& p) { return v3(p.velocity); },
         {10, -10, 0},
         {20, 0, 20}},
        {"Texture",
         Kind{Kind::Texture{fixed(0)}},
         Kind{Kind::Texture{fixed(4)}},
         [](const ActiveParticle& p) { return std::vector{p.texture_index}; },
         {0},
         {2}},
        {"Rotation",
         Kind{Kind::Rotation{fixed(10)}},
         Kind{Kind::Rotation{fixed(50)}},
         [](const ActiveParticle& p) { return std::vector{p.angle}; },
         {10},
         {30}},
    };
    for (const Case& c : cases) {
        Emitter e{one_particle({keyframe(c.start, 0.0f), keyframe(c.end, 4.8f, true)})};
        e.frame(1.0f);
        ASSERT_EQ(e.sequence.particles.size(), 1u) << c.name;
        expect_components(c.property(e.particle()), c.at_birth, c.name + " at birth");
        e.frame(0.5f);
        expect_components(c.property(e.particle()), c.half_way, c.name + " half-way");
        EXPECT_EQ(e.particle().next_keyframe, 1u) << c.name << ": the end point is still ahead";
    }
}

TEST(ParticleSequenceSystem, fade_end_points_without_interval_or_without_a_start) {
    // An end point at the same time as its start: the end value at once, no rate (no division by 0).
    Emitter same_time{one_particle(
        {keyframe(Kind{Kind::Red{fixed(0.2f)}}, 0.0f), keyframe(Kind{Kind::Red{fixed(0.7f)}}, 0.0f, true)})};
    same_time.frame(1.0f);
    EXPECT_FLOAT_EQ(same_time.particle().color.r, 0.7f);
    EXPECT_EQ(same_time.particle().color_rate.r, 0.0f);

    // An end point with no keyframe of its kind before it sets nothing: the start value stays.
    Emitter lone_end{one_particle({keyframe(Kind{Kind::Size{fixed(50), fixed(50)}}, 0.0f, true)})};
    lone_end.frame(1.0f);
    EXPECT_EQ(lone_end.particle().size, engine::Vec2(10.0f));
    EXPECT_EQ(lone_end.particle().size_rate, engine::Vec2(0.0f));
    EXPECT_EQ(lone_end.particle().next_keyframe, 1u);
}

TEST(ParticleSequenceSystem, a_timer_keyframe_sets_the_time_back_and_the_keyframes_replay_from_the_next_frame) {
    // Frames of 0.25 s advance particle time by 1.2.
    Emitter e{one_particle({keyframe(Kind{Kind::Red{fixed(0.1f)}}, 0.0f), keyframe(Kind{Kind::Red{fixed(0.9f)}}, 1.0f),
                            keyframe(Kind{Kind::Timer{fixed(-0.5f)}}, 2.0f)})};
    e.frame(1.0f);
    std::vector<float> reds{e.particle().color.r};
    std::vector<float> times{e.particle().keyframe_time};
    for (int i = 0; i < 3; ++i) {
        e.frame(0.25f);
        reds.push_back(e.particle().color.r);
        times.push_back(e.particle().keyframe_time);
    }
    // Birth: red 0.1. Time 1.2: red 0.9. Time 2.4: the timer sets the time to -0.5 and the
    // frame ends there. Time 0.7: the first keyframe again.
    expect_components(reds, {0.1f, 0.9f, 0.9f, 0.1f}, "red");
    expect_components(times, {0.0f, 1.2f, -0.5f, 0.7f}, "keyframe time");
}

struct EmissionCase {
    std::string name;
    PtlRange emit_rate;
    std::int32_t loop_count;
    std::int32_t num_particles;
    float life;
    std::vector<float> frames;
    std::size_t alive;
    std::uint64_t emitted;
    float owed;
    bool finished;
};

TEST(ParticleSequenceSystem, emission_follows_rate_loop_limit_and_room) {
    const std::vector<EmissionCase> cases = {
        // 1000 per second asks for far more, but one loop of 10 is all there is.
        {"one loop of ten", fixed(1000), 1, 10, 1000, {0.1f, 0.1f, 0.1f}, 10, 10, 0.1f, true},
        {"exactly one owed emits nothing", fixed(1), 0, 10, 1000, {1.0f}, 0, 0, 1.0f, false},
        {"one and a half owed emits one", fixed(1.5f), 0, 10, 1000, {1.0f}, 1, 1, 0.5f, false},
        // A full list emits nothing and the debt grows: 10 owed, 2 emitted, then 10 more.
        {"full list", fixed(10), 0, 2, 1000, {1.0f, 1.0f}, 2, 2, 18.0f, false},
        // Two loops of two, all owed at once while only two fit: finished with two never emitted.
        {"finished while full", fixed(10), 2, 2, 1000, {1.0f, 1.0f}, 2, 2, 2.1f, true},
        // Particles of life 4.8 (1 s) die, and the accumulated debt bursts out as they go.
        {"burst after deaths", fixed(10), 0, 2, 4.8f, {1.0f, 0.5f, 0.5f}, 2, 4, 16.0f, false},
    };
    for (const EmissionCase& c : cases) {
        Emitter e;
        e.sequence.emit_rate = c.emit_rate;
        e.sequence.loop_count = c.loop_count;
        e.sequence.num_particles = c.num_particles;
        e.sequence.life = fixed(c.life);
        for (const float dt : c.frames) {
            e.frame(dt);
            EXPECT_LE(e.sequence.particles.size(), static_cast<std::size_t>(c.num_particles)) << c.name;
        }
        EXPECT_EQ(e.sequence.particles.size(), c.alive) << c.name;
        EXPECT_EQ(e.sequence.emitted_count, c.emitted) << c.name;
        EXPECT_NEAR(e.sequence.emit_accumulator, c.owed, 1e-4f) << c.name;
        EXPECT_EQ(e.sequence.finished, c.finished) << c.name;
        EXPECT_EQ(e.render.positions.size(), e.sequence.particles.size()) << c.name;
    }
}

// An emitter that keeps about 20 particles alive (10 per second, each living 2 s) goes back to that
// after a frame of a minute or an hour, instead of bursting out a full list every time the last
// burst dies, for as long as the time of the long frame takes to pay off.
TEST(ParticleSequenceSystem, a_long_frame_leaves_no_debt_that_outlives_its_particles) {
    for (const float pause : {60.0f, 3600.0f}) {
        Emitter e;
        e.sequence.emit_rate = fixed(10);
        e.sequence.num_particles = 50;
        e.sequence.life = fixed(2.0f * 4.8f);
        for (int f = 0; f < 300; ++f) {
            e.frame(1.0f / 60.0f);
        }
        e.frame(pause);
        EXPECT_LE(e.sequence.particles.size(), 21u) << pause;
        std::size_t most = 0;
        for (int f = 0; f < 600; ++f) {
            e.frame(1.0f / 60.0f);
            if (f >= 300) {
                most = std::max(most, e.sequence.particles.size());
            }
        }
        EXPECT_LE(most, 21u) << pause;
        EXPECT_LE(e.sequence.emit_accumulator, 2.0f) << pause;
    }
}

TEST(ParticleSequenceSystem, a_start_delay_leaves_the_sequence_and_its_lists_alone_until_it_has_passed) {
    Emitter e;
    e.sequence.emit_rate = fixed(10);
    e.sequence.num_particles = 5;
    e.sequence.life = fixed(100);
    e.sequence.start_delay = 0.5f;
    e.render.positions.emplace_back(9.0f); // whatever an earlier frame left
    e.frame(0.25f);
    EXPECT_FLOAT_EQ(e.sequence.start_delay, 0.25f);
    EXPECT_EQ(e.sequence.emit_accumulator, 0.0f);
    EXPECT_EQ(e.render.positions.size(), 1u);
    e.frame(0.25f);
    EXPECT_EQ(e.sequence.start_delay, 0.0f);
    EXPECT_EQ(e.sequence.particles.size(), 2u); // 2.5 owed: two emitted
    EXPECT_EQ(e.render.positions.size(), 2u);
    EXPECT_EQ(e.render.positions[0], engine::Vec4(0.0f));
}

TEST(ParticleSequenceSystem, a_particle_that_reaches_its_life_is_not_moved_and_leaves_the_lists_that_frame) {
    Emitter e{one_particle({keyframe(Kind{Kind::VelocityZ{fixed(100)}}, 0.0f)})};
    e.sequence.life = fixed(4.8f);
    e.frame(1.0f);
    e.frame(0.5f);
    ASSERT_EQ(e.sequence.particles.size(), 1u);
    EXPECT_FLOAT_EQ(e.particle().position.z, 240.0f);
    EXPECT_FLOAT_EQ(e.render.positions.at(0).y, 2.4f);
    e.frame(0.5f); // age 4.8: dead before it moves
    EXPECT_TRUE(e.sequence.particles.empty());
    EXPECT_TRUE(e.render.positions.empty());
    EXPECT_TRUE(e.sequence.finished);
}

// The emitter stands at engine (1, 2, 3) turned 90° about the up axis and scaled by 2; a particle
// is born 100 cm along game x from it and flies 100 cm per particle time along its own x.
engine::GlobalTransform turned_emitter() {
    return engine::GlobalTransform(engine::Affine3::from_scale_rotation_translation(
        engine::Vec3(2.0f), glm::angleAxis(glm::radians(90.0f), engine::Vec3(0, 1, 0)), engine::Vec3(1, 2, 3)));
}

TEST(ParticleSequenceSystem, coordinate_modes_place_and_move_particles_with_the_emitter) {
    struct Case {
        PtlUpdateCoords coords;
        engine::Vec3 at_birth, after_one_particle_second;
    };
    // World: born at the emitter's place in its turn (not scaled), then flying along the turned
    // axis on its own. Position: local offsets moved with the emitter's translation only. Local:
    // local offsets under the emitter's whole transform (turned and scaled each frame).
    for (const Case& c : {Case{PtlUpdateCoords::World, {1, 2, 2}, {1, 2, 1}},
                          Case{PtlUpdateCoords::LocalPosition, {2, 2, 3}, {3, 2, 3}},
                          Case{PtlUpdateCoords::Local, {1, 2, 1}, {1, 2, -1}}}) {
        Emitter e{one_particle({keyframe(Kind{Kind::VelocityX{fixed(100)}}, 0.0f)}, c.coords)};
        e.sequence.spawn_offset = {fixed(100), fixed(0), fixed(0)};
        e.transform = turned_emitter();
        e.frame(1.0f);
        ASSERT_EQ(e.render.positions.size(), 1u);
        const auto name = std::to_string(static_cast<int>(c.coords));
        expect_components({e.render.positions[0].x, e.render.positions[0].y, e.render.positions[0].z},
                          {c.at_birth.x, c.at_birth.y, c.at_birth.z}, name + " at birth");
        e.frame(1.0f / particle_time_scale);
        expect_components({e.render.positions[0].x, e.render.positions[0].y, e.render.positions[0].z},
                          {c.after_one_particle_second.x, c.after_one_particle_second.y, c.after_one_particle_second.z},
                          name + " moved");
    }
}

// An effect at zone coordinates (520,000 cm, where a float position moves in steps of 0.03 cm).
TEST(ParticleSequenceSystem, world_space_particles_at_zone_coordinates_fly_as_far_at_any_frame_length) {
    for (const float dt : {0.0167f, 0.001f, 0.0001f, 0.00001f}) {
        Emitter e{one_particle({keyframe(Kind{Kind::VelocityX{fixed(100)}}, 0.0f)}, PtlUpdateCoords::World)};
        e.transform = engine::GlobalTransform(engine::Transform::from_translation(engine::Vec3(5200, 0, -5200)));
        e.frame(1.0f);
        const auto frames = static_cast<int>(std::lround(0.5 / dt));
        for (int i = 0; i < frames; ++i) {
            e.frame(dt);
        }
        // 100 units per particle time unit, 4.8 of them a second.
        const double flown = 100.0 * particle_time_scale * dt * frames / 100.0;
        ASSERT_EQ(e.render.positions.size(), 1u);
        EXPECT_NEAR(e.render.positions[0].x, 5200.0 + flown, 0.01) << dt;
    }
}

// An effect that grows from nothing (scale 0 on its first frame) has no turn to give its world-space
// particles: they are born unturned at its place and keep flying once it has grown.
TEST(ParticleSequenceSystem, world_space_particles_born_while_the_emitter_has_zero_scale_stay_in_the_world) {
    Emitter e{one_particle({keyframe(Kind{Kind::VelocityX{fixed(100)}}, 0.0f)}, PtlUpdateCoords::World)};
    e.sequence.spawn_offset = {fixed(100), fixed(0), fixed(0)};
    e.sequence.gravity = {fixed(0), fixed(0), fixed(-10)};
    e.transform = engine::GlobalTransform(engine::Affine3::from_scale_rotation_translation(
        engine::Vec3(0.0f), engine::Quat(1, 0, 0, 0), engine::Vec3(1, 2, 3)));
    e.frame(1.0f);
    ASSERT_EQ(e.render.positions.size(), 1u);
    expect_components({e.render.positions[0].x, e.render.positions[0].y, e.render.positions[0].z}, {2, 2, 3},
                      "at birth");
    EXPECT_EQ(e.particle().gravity, engine::Vec3(0, 0, -10));
    e.transform = turned_emitter();
    e.sequence.gravity = {fixed(0), fixed(0), fixed(0)};
    e.particle().gravity = engine::Vec3(0.0f);
    e.frame(1.0f / particle_time_scale);
    expect_components({e.render.positions[0].x, e.render.positions[0].y, e.render.positions[0].z}, {3, 2, 3},
                      "moved after the emitter grew");
}

TEST(ParticleSequenceSystem, gravity_is_drawn_at_birth_in_world_space_and_every_frame_in_local_space) {
    struct Case {
        PtlUpdateCoords coords;
        float velocity_z;
    };
    // Half a second: world space adds gravity × 4.8 × 0.5; local modes add gravity × 0.5.
    for (const Case& c : {Case{PtlUpdateCoords::World, -24.0f}, Case{PtlUpdateCoords::LocalPosition, -5.0f},
                          Case{PtlUpdateCoords::Local, -5.0f}}) {
        Emitter e{one_particle({}, c.coords)};
        e.sequence.gravity = {fixed(0), fixed(0), fixed(-10)};
        e.frame(1.0f);
        e.frame(0.5f);
        EXPECT_NEAR(e.particle().velocity.z, c.velocity_z, 1e-4f) << static_cast<int>(c.coords);
        EXPECT_EQ(e.particle().gravity,
                  c.coords == PtlUpdateCoords::World ? engine::Vec3(0, 0, -10) : engine::Vec3(0.0f));
    }
}

TEST(ParticleSequenceSystem, render_lists_carry_size_colour_angle_and_atlas_cell) {
    Emitter e{
        one_particle({keyframe(Kind{Kind::Size{fixed(50), fixed(30)}}, 0.0f),
                      keyframe(Kind{Kind::Color{fixed(1), fixed(0.5f), fixed(0.25f), fixed(0.75f)}}, 0.0f),
                      keyframe(Kind{Kind::Rotation{fixed(90)}}, 0.0f), keyframe(Kind{Kind::Texture{fixed(5)}}, 0.0f)})};
    e.sequence.texture_atlas_columns = 2;
    e.sequence.texture_atlas_rows = 2;
    e.frame(1.0f);
    ASSERT_EQ(e.render.sizes.size(), 1u);
    EXPECT_EQ(e.render.sizes[0], engine::Vec2(0.5f, 0.3f));
    EXPECT_EQ(e.render.colors[0], engine::Vec4(1.0f, 0.5f, 0.25f, 0.75f));
    EXPECT_NEAR(e.render.positions[0].w, 1.5707963f, 1e-6f);
    EXPECT_EQ(e.render.textures[0], engine::Vec4(0.5f, 0.0f, 1.0f, 0.5f));
}

TEST(ParticleSequenceSystem, texture_cells_of_any_index_and_grid) {
    struct Case {
        float index;
        std::uint32_t columns, rows;
        engine::Vec4 rect;
    };
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case& c : {Case{0, 1, 1, {0, 0, 1, 1}}, Case{5, 2, 2, {0.5f, 0, 1, 0.5f}},
                          Case{-3.7f, 2, 2, {0.5f, 0.5f, 1, 1}}, Case{6, 4, 2, {0.5f, 0.5f, 0.75f, 1}},
                          // a side of 0 counts as 1
                          Case{3, 0, 4, {0, 0.75f, 1, 1}}, Case{3, 4, 0, {0.75f, 0, 1, 1}}, Case{7, 0, 0, {0, 0, 1, 1}},
                          // indexes past 2^32 - 1 stop there; NaN is cell 0
                          Case{inf, 4, 1, {0.75f, 0, 1, 1}}, Case{nan, 4, 1, {0, 0, 0.25f, 1}},
                          // a grid whose cell count passes 2^32
                          Case{5, 65536, 65536, {5.0f / 65536, 0, 6.0f / 65536, 1.0f / 65536}}}) {
        EXPECT_EQ(particle_texture_rect(c.index, c.columns, c.rows), c.rect)
            << c.index << " in " << c.columns << "x" << c.rows;
    }
}

TEST(ParticleSequenceSystem, angles_wrap_below_360_and_a_runaway_rate_cannot_hang_the_frame) {
    Emitter e{one_particle(
        {keyframe(Kind{Kind::Rotation{fixed(350)}}, 0.0f), keyframe(Kind{Kind::Rotation{fixed(380)}}, 1.0f, true)})};
    e.frame(1.0f); // angle 350, rate 30 per particle time
    e.frame(0.25f);
    EXPECT_NEAR(e.particle().angle, 26.0f, 1e-3f); // 350 + 36

    for (const float rate : {1e30f, std::numeric_limits<float>::infinity()}) {
        Emitter runaway{one_particle({})};
        runaway.frame(1.0f);
        runaway.particle().angle_rate = rate;
        runaway.frame(1.0f);
        EXPECT_LE(runaway.particle().angle, 360.0f) << rate;
    }
}

TEST(ParticleSequenceSystem, draws_stay_within_the_range_measured_from_its_start) {
    std::mt19937 rng(3);
    for (int i = 0; i < 200; ++i) {
        const float up = draw_from_range(rng, {2.0f, 5.0f});
        EXPECT_GE(up, 2.0f);
        EXPECT_LE(up, 5.0f);
        // An end below the start spans the same width upwards from the start.
        const float reversed = draw_from_range(rng, {5.0f, 2.0f});
        EXPECT_GE(reversed, 5.0f);
        EXPECT_LE(reversed, 8.0f);
    }
    EXPECT_EQ(draw_from_range(rng, {4.0f, 4.0f}), 4.0f);
}

// The system over the frame's time, on the app's (inline) compute pool.
TEST(ParticleSequenceSystem, the_system_advances_every_emitter_by_the_frame_time) {
    engine::TestApp app;
    app.add_systems(engine::Update, engine::system<&particle_sequence_system>());
    app.finish();
    std::vector<engine::Entity> emitters;
    for (int i = 0; i < 3; ++i) {
        ParticleSequence s;
        s.emit_rate = fixed(3.0f);
        s.num_particles = 10;
        s.life = fixed(100);
        emitters.push_back(app.world().spawn(engine::GlobalTransform{}, std::move(s), ParticleRenderData{}));
    }
    ASSERT_TRUE(app.step(0.0));
    ASSERT_TRUE(app.step(1.0));
    for (const engine::Entity e : emitters) {
        EXPECT_EQ(app.world().get<ParticleSequence>(e)->particles.size(), 2u); // 3 owed, 2 emitted
        EXPECT_EQ(app.world().get<ParticleRenderData>(e)->colors.size(), 2u);
    }
}

} // namespace
} // namespace vosk_client
