/*
 * Checks the world clock, the time of day a zone derives from it, the lighting blended from that
 * time, and the shadow box around the player. World ticks go into zone_time_of_day, which yields a
 * time, a state and a weight; blend_zone_lighting turns state and weight into colours and fog.
 * These functions are tested directly with tables of cases, while the systems around them run in a
 * TestApp whose step takes the frame length in seconds. State stays in the app between frames, so
 * the order of steps within a system test matters.
 */
#include <gtest/gtest.h>

#include "engine/app/system_config.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "src/systems/time_of_day/directional_light_system.hpp"
#include "src/systems/time_of_day/world_time_system.hpp"
#include "src/systems/time_of_day/zone_time_system.hpp"
#include "testing/app/test_app.hpp"

namespace vosk_client {
namespace {

using namespace std::chrono_literals;
using State = ZoneTimeState;

// Morning covers ticks 60 to 119, day 120 to 239, evening 240 to 299, and night 300 to 359 plus 0
// to 59. Morning and evening last 60 ticks, day and night 120; the expected weights below divide
// by these lengths.
vosk_data::ZoneListEntry zone_360() {
    vosk_data::ZoneListEntry zone;
    zone.day_cycle = 360;
    zone.morning_time = 60;
    zone.day_time = 120;
    zone.evening_time = 240;
    zone.night_time = 300;
    zone.skybox_id = vosk_data::SkyboxId(1);
    return zone;
}

// Strictly more than ten seconds make a tick, and every tick due is taken at once.
TEST(WorldTimeClock, ticks_only_after_more_than_ten_seconds) {
    const struct {
        std::chrono::nanoseconds gathered;
        std::uint64_t ticks;
        std::chrono::nanoseconds left;
    } cases[] = {
        {10s, 100, 10s}, {10s + 1ns, 101, 1ns}, {20s, 101, 10s}, {25s, 102, 5s}, {0ns, 100, 0ns},
    };
    // At exactly 10s nothing ticks. 20s gives one tick and leaves 10s, which is again not more
    // than ten; 25s gives two, going from 25 to 15 to 5.
    for (const auto& c : cases) {
        WorldTime time(vosk_data::WorldTicks(100), 0ns);
        advance_world_time(time, c.gathered);
        EXPECT_EQ(time.ticks.get(), c.ticks) << c.gathered.count();
        EXPECT_EQ(time.since_last_tick, c.left) << c.gathered.count();
    }
}

TEST(WorldTimeClock, the_system_adds_the_frame_time) {
    engine::TestApp app;
    app.insert_resource(WorldTime(vosk_data::WorldTicks(7), 9s));
    app.add_systems(engine::Update, engine::system<&world_time_system>());
    // The stored 9s plus 0.5 and 0.75 make 10.25s: one tick, with 0.25s carried over. After the
    // second frame the sum is 9.5s, still below the limit.
    for (const double seconds : {0.0, 0.5, 0.75}) { // the first frame has no delta
        const auto ran = app.step(seconds);
        ASSERT_TRUE(ran.has_value()) << ran.error().message();
    }
    EXPECT_EQ(app.world().resource<WorldTime>()->ticks.get(), 8u);
    EXPECT_NEAR(std::chrono::duration<double>(app.world().resource<WorldTime>()->since_last_tick).count(), 0.25, 1e-6);
}

// A stopped process (a debugger, a suspended terminal) comes back with one long frame.
TEST(WorldTimeClock, after_a_stall_the_clock_is_right_at_once_and_then_ticks_as_before) {
    engine::TestApp app;
    app.insert_resource(WorldTime(vosk_data::WorldTicks(100), 0s));
    app.add_systems(engine::Update, engine::system<&world_time_system>());
    ASSERT_TRUE(app.step(0.0));
    // 3600.31s is 360 times ten seconds with 0.31s left, so 100 becomes 460 within this one frame.
    // A clock limited to one tick per frame would still be catching up in the loop below.
    ASSERT_TRUE(app.step(3600.31)); // an hour is 360 ticks
    EXPECT_EQ(app.world().resource<WorldTime>()->ticks.get(), 460u);
    EXPECT_NEAR(std::chrono::duration<double>(app.world().resource<WorldTime>()->since_last_tick).count(), 0.31, 1e-6);
    for (int frame = 1; frame <= 600; ++frame) { // ten seconds at 60 frames a second
        ASSERT_TRUE(app.step(1.0 / 60.0));
        // The 0.31s left over counts towards the next tick, which needs 9.69s more: 581 frames
        // give about 9.683s, 582 give 9.7s. By frame 600 the sum is 10.31s, enough for one tick
        // but not for two.
        EXPECT_EQ(app.world().resource<WorldTime>()->ticks.get(), frame < 582 ? 460u : 461u) << frame;
    }
}

// A weight is the ticks since the state began, plus the gathered part of a tick, over the length
// of the state. Tick 1000 is time 280, 40 ticks into evening, hence 40/60; 5s more adds half a
// tick. At tick 1090, time 10, night has run 60 ticks before the wrap and 10 after it, hence
// 70/120. At 119 with 25s, 59 + 2.5 over 60 would pass 1, so it is held at 1.
TEST(ZoneTimeOfDay, states_change_at_their_boundaries_and_weights_are_clamped) {
    const struct {
        const char* name;
        vosk_data::ZoneListEntry zone;
        std::uint64_t ticks;
        std::chrono::nanoseconds since;
        std::optional<std::uint32_t> overwrite;
        std::uint32_t time;
        State state;
        float weight;
    } cases[] = {
        {"evening", zone_360(), 1000, 0ns, {}, 280, State::Evening, 40.0f / 60.0f},
        {"evening with a tick fraction", zone_360(), 1000, 5s, {}, 280, State::Evening, 40.5f / 60.0f},
        {"night starts", zone_360(), 1020, 3s, {}, 300, State::Night, 0.3f / 120.0f},
        {"night after midnight", zone_360(), 1090, 0ns, {}, 10, State::Night, 70.0f / 120.0f},
        {"a world day wraps at 8640 ticks", zone_360(), 8640 + 1000, 0ns, {}, 280, State::Evening, 40.0f / 60.0f},
        {"morning starts", zone_360(), 60, 0ns, {}, 60, State::Morning, 0.0f},
        {"last morning tick", zone_360(), 119, 0ns, {}, 119, State::Morning, 59.0f / 60.0f},
        {"day starts", zone_360(), 120, 0ns, {}, 120, State::Day, 0.0f},
        {"evening starts", zone_360(), 240, 0ns, {}, 240, State::Evening, 0.0f},
        {"last night tick", zone_360(), 59, 0ns, {}, 59, State::Night, 119.0f / 120.0f},
        {"overwrite freezes the clock without a fraction", zone_360(), 1000, 5s, 130, 130, State::Day, 10.0f / 120.0f},
        {"a fraction past the end is clamped to 1", zone_360(), 119, 25s, {}, 119, State::Morning, 1.0f},
    };
    for (const auto& c : cases) {
        const auto got = zone_time_of_day(c.zone, WorldTime(vosk_data::WorldTicks(c.ticks), c.since), c.overwrite);
        ASSERT_TRUE(got.has_value()) << c.name;
        EXPECT_EQ(got->time, c.time) << c.name;
        EXPECT_EQ(got->state, c.state) << c.name;
        EXPECT_NEAR(got->weight, c.weight, 1e-6f) << c.name;
    }
}

TEST(ZoneTimeOfDay, bad_zone_data_gives_no_time_or_a_weight_from_zero_to_one) {
    vosk_data::ZoneListEntry no_cycle = zone_360();
    // Ticks cannot be reduced by a cycle of length zero, so the result is nullopt and a caller has
    // to check for it before use.
    no_cycle.day_cycle = 0;
    EXPECT_FALSE(zone_time_of_day(no_cycle, WorldTime(vosk_data::WorldTicks(5), 0ns), std::nullopt).has_value());

    // Thresholds out of order: the unsigned differences wrap, and the weight stays in range.
    vosk_data::ZoneListEntry reversed = zone_360();
    reversed.morning_time = 200;
    reversed.day_time = 100;
    // Steps of 7 reach times on both sides of each threshold, and the 9s add 0.9 of a tick. Only
    // the range of the weight is checked here, not the state.
    for (std::uint64_t t = 0; t < 360; t += 7) {
        const auto got = zone_time_of_day(reversed, WorldTime(vosk_data::WorldTicks(t), 9s), std::nullopt);
        ASSERT_TRUE(got.has_value());
        EXPECT_GE(got->weight, 0.0f) << t;
        EXPECT_LE(got->weight, 1.0f) << t;
    }
}

vosk_data::SkyboxData sample_sky() {
    vosk_data::SkyboxData sky;
    // Per state (morning, day, evening, night) a distinct grey for each colour row.
    for (std::size_t s = 0; s < 4; ++s) {
        // The rows hold 0.1, 0.2, 0.3 and 0.4, so blends are easy to work out by hand. The offsets
        // of 0.01 on red and 0.02 on green tell the three colour tables apart.
        const float v = 0.1f * static_cast<float>(s + 1);
        sky.map_ambient_color[s] = {v, v, v, 1.0f};
        sky.character_ambient_color[s] = {v + 0.01f, v, v, 1.0f};
        sky.character_diffuse_color[s] = {v, v + 0.02f, v, 1.0f};
    }
    return sky;
}

// Day at 0.3 and night at 0.9 show their own row unblended. Morning goes from night to morning in
// its first half and on to day in its second; evening goes from day to evening, then to night.
// Morning at 0.25 is midway through its first half: map red (0.4 + 0.1) / 2 = 0.25 and density
// (0.002 + 0.0022) / 2 = 0.0021.
TEST(ZoneLightingBlend, colours_and_fog_blend_through_the_four_states) {
    const struct {
        State state;
        float weight;
        float map; // red of the map ambient colour: 0.1 morning, 0.2 day, 0.3 evening, 0.4 night
        // Fog grey is 10/255 at night, 100/255 at the middle of morning and evening, and 200/255
        // by day. The factors 0.3529412 and 0.39215687 are the steps between them, 90/255 and
        // 100/255.
        float fog;
        float density;
    } cases[] = {
        {State::Day, 0.3f, 0.2f, 200.0f / 255.0f, 0.0018f},
        {State::Night, 0.9f, 0.4f, 10.0f / 255.0f, 0.002f},
        {State::Morning, 0.0f, 0.4f, 10.0f / 255.0f, 0.002f},
        {State::Morning, 0.25f, 0.25f, 0.039215688f + 0.5f * 0.3529412f, 0.0021f},
        {State::Morning, 0.5f, 0.1f, 100.0f / 255.0f, 0.0022f},
        {State::Morning, 0.75f, 0.15f, 0.39215687f * 1.5f, 0.002f},
        {State::Evening, 0.25f, 0.25f, 0.78431374f - 0.5f * 0.39215687f, 0.002f},
        {State::Evening, 0.75f, 0.35f, 0.39215687f - 0.5f * 0.3529412f, 0.0021f},
        {State::Evening, 1.0f, 0.4f, 10.0f / 255.0f, 0.002f},
    };
    const vosk_data::SkyboxData sky = sample_sky();
    for (const auto& c : cases) {
        ZoneLighting lighting;
        lighting.light_direction = engine::Vec3(0.0f, 1.0f, 0.0f);
        blend_zone_lighting(lighting, sky, c.state, c.weight);
        const auto label = ::testing::Message() << static_cast<int>(c.state) << " at " << c.weight;
        EXPECT_NEAR(lighting.map_ambient_color.r, c.map, 1e-6f) << label;
        EXPECT_NEAR(lighting.character_ambient_color.r, c.map + 0.01f, 1e-6f) << label;
        EXPECT_NEAR(lighting.character_diffuse_color.g, c.map + 0.02f, 1e-6f) << label;
        EXPECT_EQ(lighting.fog_color, engine::Vec3(lighting.fog_color.r)) << label;
        EXPECT_NEAR(lighting.fog_color.r, c.fog, 1e-6f) << label;
        EXPECT_NEAR(lighting.fog_density, c.density, 1e-9f) << label;
        EXPECT_EQ(lighting.light_direction, engine::Vec3(0.0f, 1.0f, 0.0f)) << label << ": not touched";
    }
}

// Zone 1 is the entry with a sky, zone 2 has none, and zone 9 lies past the end of the list. No
// system that advances WorldTime is added, so the clock stays where frame_at puts it.
struct ZoneTimeApp {
    ZoneTimeApp() {
        auto zones = std::make_shared<vosk_data::ZoneList>();
        zones->zones.resize(3);
        zones->zones[1] = zone_360();
        vosk_data::ZoneListEntry no_sky = zone_360();
        no_sky.id = vosk_data::ZoneId(2);
        no_sky.skybox_id.reset();
        zones->zones[2] = no_sky;
        auto skies = std::make_shared<vosk_data::SkyboxDatabase>();
        skies->skyboxes.resize(2);
        skies->skyboxes[1] = sample_sky();
        GameData data;
        data.zone_list = zones;
        data.skybox_database = skies;
        app.insert_resource(std::move(data));
        app.init_resource<ZoneLighting>();
        app.init_resource<ZoneTime>();
        app.insert_resource(WorldTime(vosk_data::WorldTicks(0), 0ns));
        app.add_systems(engine::Update, engine::system<&zone_time_system>());
        decoration = app.world().spawn(NightTimeEffect{}, engine::Visibility::Visible);
        part = app.world().spawn(engine::Visibility::Visible);
        // Has no Visibility of its own, so hiding or showing the subtree has to cope with a node
        // that lacks the component.
        bare_child = app.world().spawn(engine::Transform{});
        engine::set_parent(app.world(), part, decoration);
        engine::set_parent(app.world(), bare_child, part);
    }

    // The return type has to be void because ASSERT_TRUE returns from the function on failure; the
    // calling test then carries on.
    void frame_at(std::uint64_t ticks, std::uint16_t zone = 1) {
        app.insert_resource(CurrentZone{vosk_data::ZoneId(zone), {}});
        app.world().resource_mut<WorldTime>()->ticks = vosk_data::WorldTicks(ticks);
        ASSERT_TRUE(app.step(0.0).has_value());
    }

    engine::Visibility seen(engine::Entity e) { return *app.world().get<engine::Visibility>(e); }

    engine::TestApp app;
    engine::Entity decoration;
    engine::Entity part;
    engine::Entity bare_child;
};

// The three values show who wrote last: the entities start as Visible, and the system writes
// Hidden by day and Inherited from evening on. A Visible found later therefore means the system
// has left the entity alone.
TEST(ZoneTimeSystem, night_decorations_change_only_at_transitions) {
    ZoneTimeApp z;
    // The first frame in the morning: the stored state is already Morning, so nothing is touched.
    z.frame_at(70);
    EXPECT_EQ(z.seen(z.decoration), engine::Visibility::Visible);
    EXPECT_EQ(z.app.world().resource<ZoneTime>()->time, 70u);
    z.frame_at(130); // day: hidden, with the whole subtree
    EXPECT_EQ(z.seen(z.decoration), engine::Visibility::Hidden);
    EXPECT_EQ(z.seen(z.part), engine::Visibility::Hidden);
    // Shown by hand during the day, it stays shown until the next change of state.
    *z.app.world().get_mut<engine::Visibility>(z.decoration) = engine::Visibility::Visible;
    // Tick 200 is still day, so there is no transition and the value set by hand survives.
    z.frame_at(200);
    EXPECT_EQ(z.seen(z.decoration), engine::Visibility::Visible);
    z.frame_at(250); // evening: shown again
    EXPECT_EQ(z.seen(z.decoration), engine::Visibility::Inherited);
    EXPECT_EQ(z.seen(z.part), engine::Visibility::Inherited);
    z.frame_at(310); // night: evening to night changes nothing of what is shown
    EXPECT_EQ(z.seen(z.part), engine::Visibility::Inherited);
    EXPECT_EQ(z.app.world().resource<ZoneTime>()->state, State::Night);
    EXPECT_NEAR(z.app.world().resource<ZoneLighting>()->map_ambient_color.r, 0.4f, 1e-6f);
}

TEST(ZoneTimeSystem, lighting_waits_for_a_sky_and_the_time_for_a_known_zone) {
    ZoneTimeApp z;
    const ZoneLighting before = *z.app.world().resource<ZoneLighting>();
    z.frame_at(250, 2); // a zone without a sky: time of day, no lighting
    EXPECT_EQ(z.app.world().resource<ZoneTime>()->state, State::Evening);
    EXPECT_EQ(z.app.world().resource<ZoneLighting>()->fog_density, before.fog_density);
    z.frame_at(130, 9); // no entry for zone 9: nothing changes
    EXPECT_EQ(z.app.world().resource<ZoneTime>()->state, State::Evening);
    EXPECT_EQ(z.app.world().resource<ZoneTime>()->time, 250u);
    z.app.world().resource_mut<ZoneTime>()->overwrite = true;
    z.app.world().resource_mut<ZoneTime>()->overwrite_time = 130;
    // Back in zone 1 with the clock at 310, which by itself would be night. The overwrite of 130
    // wins and makes it day, 10 of 120 ticks in, and the lighting follows with the fog density of
    // day.
    z.frame_at(310);
    EXPECT_EQ(z.app.world().resource<ZoneTime>()->state, State::Day);
    EXPECT_NEAR(z.app.world().resource<ZoneTime>()->state_percent_complete, 10.0f / 120.0f, 1e-6f);
    EXPECT_NEAR(z.app.world().resource<ZoneLighting>()->fog_density, 0.0018f, 1e-9f);
}

TEST(DirectionalLightSystem, the_shadow_box_follows_the_one_player_under_the_one_sun) {
    engine::TestApp app;
    app.add_systems(engine::Update, engine::system<&directional_light_system>());
    // Differs from the half size of 40 and depth range of 200 that the system writes, so an update
    // shows in each field.
    const engine::ShadowCascade start{engine::Vec3(1.0f, 2.0f, 3.0f), 9.0f, 9.0f};
    const engine::Entity sun = app.world().spawn(engine::DirectionalLight{}, start, engine::GlobalTransform{});
    ASSERT_TRUE(app.step(0.0).has_value());
    EXPECT_EQ(app.world().get<engine::ShadowCascade>(sun)->center, start.center) << "no player";

    const engine::Entity player = app.world().spawn(
        PlayerCharacter{}, engine::GlobalTransform(engine::Transform::from_xyz(5200.0f, 10.0f, -5100.0f)));
    ASSERT_TRUE(app.step(0.0).has_value());
    const engine::ShadowCascade moved = *app.world().get<engine::ShadowCascade>(sun);
    EXPECT_EQ(moved.center, engine::Vec3(5200.0f, 10.0f, -5100.0f));
    EXPECT_EQ(moved.half_size, 40.0f);
    EXPECT_EQ(moved.depth_range, 200.0f);

    const engine::Entity second_sun = app.world().spawn(engine::DirectionalLight{}, start, engine::GlobalTransform{});
    *app.world().get_mut<engine::GlobalTransform>(player) =
        engine::GlobalTransform(engine::Transform::from_xyz(0.0f, 0.0f, 0.0f));
    // The player now stands at the origin, so a cascade that was still updated would show a centre
    // of zero.
    ASSERT_TRUE(app.step(0.0).has_value());
    EXPECT_EQ(app.world().get<engine::ShadowCascade>(sun)->center, moved.center) << "two suns";
    EXPECT_EQ(app.world().get<engine::ShadowCascade>(second_sun)->center, start.center);
}

} // namespace
} // namespace vosk_client
