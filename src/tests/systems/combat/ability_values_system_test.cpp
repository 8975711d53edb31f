/*
 * Checks the systems that turn a character's or NPC's ability values into move speed and into
 * upper limits for health and mana. Each test spawns entities with hand-made values, steps a small
 * app and reads the components back. The tests rely on the systems reacting to changed inputs, so
 * some of them step once to settle the entity, change one component and step again.
 */
#include "src/systems/combat/ability_values_system.hpp"

#include <gtest/gtest.h>

#include "engine/app/system_config.hpp"
#include "testing/app/test_app.hpp"
#include "testing/game/synthetic_game_data.hpp"

namespace vosk_client {
namespace {

struct AbilityApp : engine::TestApp {
    AbilityApp() {
        insert_resource(vosk_testing_game::sample_game_data());
        // The order matters: the first two systems may rewrite the ability values from which the
        // third derives speed and limits. Chaining them lets one step carry a change all the way
        // through.
        add_systems(
            engine::Update,
            engine::systems<&ability_values_character_system, &ability_values_npc_system, &ability_values_system>()
                .chain());
    }
    template <class C>
    C& at(engine::Entity e) {
        // Changes go through get_mut so that change detection can notice them; plain reads use
        // value() below.
        return *world().get_mut<C>(e);
    }
    template <class C>
    const C& value(engine::Entity e) {
        return *world().get<C>(e);
    }
};

// The adjustments are fixed: 50 on run speed, 10 on health and 5 on mana. Maxima of 100 and 50
// thus become limits of 110 and 55.
AbilityValues values(float walk, float run, std::int32_t max_hp, std::int32_t max_mp) {
    AbilityValues v;
    v.walk_speed = walk;
    v.run_speed = run;
    v.vehicle_move_speed = 900.0f;
    v.max_health = max_hp;
    v.max_mana = max_mp;
    v.adjust.run_speed = 50.0f;
    v.adjust.max_health = 10;
    v.adjust.max_mana = 5;
    return v;
}

TEST(AbilityValuesSystem, speed_follows_the_move_mode_in_the_same_frame) {
    struct Case {
        MoveMode mode;
        float speed;
        bool driving;
    };
    // Running gives 500 + 50 = 550 and driving 900 + 50 = 950, while walking stays at 200 because
    // the run adjustment does not apply to it.
    for (const Case& c : {Case{MoveMode::Walk, 200.0f, false}, Case{MoveMode::Run, 550.0f, false},
                          Case{MoveMode::Drive, 950.0f, true}}) {
        AbilityApp app;
        const engine::Entity e =
            app.world().spawn(values(200, 500, 100, 50), MoveMode::Run, HealthPoints{10}, MoveSpeed{0.0f});
        ASSERT_TRUE(app.step(0.1));
        EXPECT_FLOAT_EQ(app.value<MoveSpeed>(e).speed, 550.0f);
        app.at<MoveMode>(e) = c.mode;
        ASSERT_TRUE(app.step(0.1));
        EXPECT_FLOAT_EQ(app.value<MoveSpeed>(e).speed, c.speed);
        EXPECT_EQ(app.value<AbilityValues>(e).is_driving, c.driving);
    }
}

TEST(AbilityValuesSystem, caps_health_and_mana_at_their_adjusted_maxima) {
    AbilityApp app;
    const engine::Entity both =
        app.world().spawn(values(1, 1, 100, 50), MoveMode::Walk, HealthPoints{500}, ManaPoints{500}, MoveSpeed{});
    const engine::Entity below =
        app.world().spawn(values(1, 1, 100, 50), MoveMode::Walk, HealthPoints{110}, ManaPoints{55}, MoveSpeed{});
    // Without mana the entity must still be handled: 111 is one above the limit and drops to 110.
    const engine::Entity no_mana =
        app.world().spawn(values(1, 1, 100, 50), MoveMode::Walk, HealthPoints{111}, MoveSpeed{});
    ASSERT_TRUE(app.step(0.1));
    EXPECT_EQ(app.value<HealthPoints>(both).hp, 110);
    EXPECT_EQ(app.value<ManaPoints>(both).mp, 55);
    EXPECT_EQ(app.value<HealthPoints>(below).hp, 110);
    EXPECT_EQ(app.value<ManaPoints>(below).mp, 55);
    EXPECT_EQ(app.value<HealthPoints>(no_mana).hp, 110);
}

TEST(AbilityValuesSystem, touches_only_entities_whose_inputs_changed) {
    AbilityApp app;
    const engine::Entity e = app.world().spawn(values(1, 1, 100, 50), MoveMode::Walk, HealthPoints{100}, MoveSpeed{});
    ASSERT_TRUE(app.step(0.1));
    app.at<HealthPoints>(e).hp = 900; // the server's word; not an input of the caps
    ASSERT_TRUE(app.step(0.1));
    // 900 is far above the limit of 110 but stays, because changing health alone does not trigger
    // the cap. The new maximum below does, and gives 200 + 10 = 210.
    EXPECT_EQ(app.value<HealthPoints>(e).hp, 900);
    app.at<AbilityValues>(e).max_health = 200;
    ASSERT_TRUE(app.step(0.1));
    EXPECT_EQ(app.value<HealthPoints>(e).hp, 210);
}

TEST(AbilityValuesSystem, recomputes_npcs_from_the_rules_and_keeps_unknown_ones) {
    AbilityApp app;
    const GameData& data = *app.world().resource<GameData>();
    // The expected values come from the same calculator with empty inputs, so the test checks that
    // the system uses it and not the formula itself.
    const auto expected =
        data.ability_value_calculator->calculate_npc(vosk_data::NpcId(vosk_testing_game::armed_npc), {}, {}, {});
    ASSERT_TRUE(expected);
    const engine::Entity known = app.world().spawn(Npc{vosk_data::NpcId(vosk_testing_game::armed_npc)}, StatusEffects{},
                                                   AbilityValues{}, MoveMode::Run, HealthPoints{1}, MoveSpeed{});
    // The sample data has no rules for NPC 999, so its values must stay exactly as spawned, yet
    // its walking speed of 7 is still derived from them.
    AbilityValues own = values(7, 8, 100, 50);
    const engine::Entity unknown = app.world().spawn(Npc{vosk_data::NpcId(999)}, StatusEffects{}, own, MoveMode::Walk,
                                                     HealthPoints{1}, MoveSpeed{});
    ASSERT_TRUE(app.step(0.1));
    EXPECT_EQ(app.value<AbilityValues>(known).max_health, expected->max_health);
    EXPECT_FLOAT_EQ(app.value<MoveSpeed>(known).speed, expected->run_speed + expected->adjust.run_speed);
    EXPECT_EQ(app.value<AbilityValues>(unknown), own);
    EXPECT_FLOAT_EQ(app.value<MoveSpeed>(unknown).speed, 7.0f);
}

} // namespace
} // namespace vosk_client
