/*
 * Checks how running status effects change health and mana over time. Damage effects work in ticks
 * driven by a counter in StatusEffectsRegen, while potions pay out from their own regen entry
 * according to the time passed. An effect must sit in its slot of StatusEffects to count, so the
 * tests fill that slot and, for potions, the matching regen entry too. The tests choose the length
 * of each frame, which places a tick exactly on or just past its limit.
 */
#include "src/systems/combat/status_effect_system.hpp"

#include <gtest/gtest.h>

#include "engine/app/system_config.hpp"
#include "testing/app/test_app.hpp"

namespace vosk_client {
namespace {

using vosk_data::StatusEffectData;
using vosk_data::StatusEffectId;
using vosk_data::StatusEffectType;
using vosk_game_common::ActiveStatusEffect;
using vosk_game_common::ActiveStatusEffectRegen;

constexpr std::uint16_t poison_id = 3;
constexpr std::uint16_t life_time_id = 4;

// A table row reduced to what the system needs for damage over time; apply_value is the health one
// tick takes.
StatusEffectData row(std::uint16_t id, StatusEffectType type, std::int32_t per_tick) {
    StatusEffectData data;
    data.id = StatusEffectId(id);
    data.status_effect_type = type;
    data.apply_value = per_tick;
    return data;
}

struct StatusApp : engine::TestApp {
    StatusApp() {
        GameData data;
        std::unordered_map<std::uint16_t, StatusEffectData> rows{
            {poison_id, row(poison_id, StatusEffectType::Poisoned, 50)},
            {life_time_id, row(life_time_id, StatusEffectType::DecreaseLifeTime, 50)}};
        data.status_effect_database =
            std::make_shared<vosk_data::StatusEffectDatabase>(std::move(rows), StatusEffectId(life_time_id), nullptr);
        insert_resource(std::move(data));
        add_systems(engine::Update, engine::system<&status_effect_system>());
    }
    // Full health is 200, the base of 190 plus the adjustment of 10. A system that left out the
    // adjustment would stop a potion too early. Mana starts at 0, so any gain shows directly.
    engine::Entity spawn(std::int32_t hp, StatusEffects effects, StatusEffectsRegen regen = {}) {
        AbilityValues values;
        values.max_health = 190;
        values.adjust.max_health = 10;
        values.max_mana = 100;
        return world().spawn(values, HealthPoints{hp}, ManaPoints{0}, std::move(effects), std::move(regen));
    }
    std::int32_t hp(engine::Entity e) { return world().get<HealthPoints>(e)->hp; }
    const StatusEffectsRegen& regen(engine::Entity e) { return *world().get<StatusEffectsRegen>(e); }
};

// Puts the effect into the slot of its type. The potion tests pass ids without a row in the table
// above; their amounts come from the regen entry.
StatusEffects with(StatusEffectType type, std::uint16_t id) {
    StatusEffects effects;
    effects.active[static_cast<std::size_t>(type)] = ActiveStatusEffect{StatusEffectId(id), 0};
    return effects;
}

TEST(StatusEffectSystem, a_tick_needs_strictly_more_than_one_second_and_keeps_the_rest) {
    StatusApp app;
    const engine::Entity e = app.spawn(30, with(StatusEffectType::Poisoned, poison_id));
    ASSERT_TRUE(app.step(0.0));
    ASSERT_TRUE(app.step(1.0));
    EXPECT_EQ(app.hp(e), 30);
    EXPECT_EQ(app.regen(e).per_second_tick_counter, std::chrono::seconds(1));
    // One microsecond more makes the tick due. It takes 50 from 30 health, which stops at 1, and
    // only the full second is removed from the counter, so the microsecond stays.
    ASSERT_TRUE(app.step(0.000001));
    EXPECT_EQ(app.hp(e), 1);
    EXPECT_EQ(app.regen(e).per_second_tick_counter, std::chrono::microseconds(1));
}

// A stopped process (a debugger, a suspended terminal) comes back with one long frame.
TEST(StatusEffectSystem, a_stall_pays_one_tick_and_then_one_a_second) {
    StatusApp app;
    const engine::Entity e = app.spawn(190, with(StatusEffectType::Poisoned, poison_id));
    ASSERT_TRUE(app.step(0.0));
    // An hour of ticks at 50 each would bring the health down to 1. A single tick is paid, 190 to
    // 140, and of the time left over just the fraction of 0.31 s remains in the counter.
    ASSERT_TRUE(app.step(3600.31));
    EXPECT_EQ(app.hp(e), 140);
    for (int frame = 1; frame <= 60; ++frame) {
        ASSERT_TRUE(app.step(1.0 / 60.0));
        // From 0.31 s, 41 frames of 1/60 s reach 0.993 and 42 frames reach 1.01, so the next tick
        // falls in frame 42. The remaining 18 frames are too short for a third.
        EXPECT_EQ(app.hp(e), frame < 42 ? 140 : 90) << frame;
    }
}

TEST(StatusEffectSystem, damage_over_time_never_kills) {
    struct Case {
        StatusEffectType type;
        std::uint16_t id;
        std::int32_t hp;
        std::int32_t after;
    };
    // A tick is worth 50. Poison lowers health to no less than 1, so 30 becomes 1.
    // DecreaseLifeTime instead does nothing unless more than 50 is left: 50 stays 50, while 51
    // becomes 1.
    for (const Case& c :
         {Case{StatusEffectType::Poisoned, poison_id, 30, 1}, Case{StatusEffectType::Poisoned, poison_id, 80, 30},
          Case{StatusEffectType::Poisoned, poison_id, 0, 0}, // a dead body stays dead
          Case{StatusEffectType::DecreaseLifeTime, life_time_id, 30, 30},
          Case{StatusEffectType::DecreaseLifeTime, life_time_id, 50, 50},
          Case{StatusEffectType::DecreaseLifeTime, life_time_id, 51, 1}}) {
        StatusApp app;
        StatusEffectsRegen regen;
        // 0.9 s in the counter plus the step of 0.2 s make 1.1 s, which is exactly one tick.
        regen.per_second_tick_counter = std::chrono::milliseconds(900);
        const engine::Entity e = app.spawn(c.hp, with(c.type, c.id), regen);
        ASSERT_TRUE(app.step(0.0));
        ASSERT_TRUE(app.step(0.2));
        EXPECT_EQ(app.hp(e), c.after) << c.hp;
    }
}

TEST(StatusEffectSystem, a_potion_restores_by_the_second_and_ends_at_its_total_or_full_health) {
    struct Case {
        std::int32_t start_hp;
        std::vector<std::int32_t> hp_after_each_second;
        std::vector<bool> running_after_each_second;
    };
    // At 25 a second, 10 health gains the total of 100 in four seconds and then stays at 110. From
    // 150 the potion reaches the full 200 after two seconds and ends there, with half of its total
    // unused.
    for (const Case& c : {Case{10, {35, 60, 85, 110, 110}, {true, true, true, false, false}},
                          Case{150, {175, 200, 200}, {true, false, false}}}) {
        StatusApp app;
        StatusEffectsRegen regen;
        // Entry 0 belongs to IncreaseHp and entry 1 to IncreaseMp; the 100 is the total and the 25
        // the rate per second.
        regen.regens[0] = ActiveStatusEffectRegen{std::chrono::nanoseconds(0), 100, 25, 0};
        const engine::Entity e = app.spawn(c.start_hp, with(StatusEffectType::IncreaseHp, 1), regen);
        ASSERT_TRUE(app.step(0.0));
        for (std::size_t s = 0; s < c.hp_after_each_second.size(); ++s) {
            // Steps of exactly one second are enough for a potion to pay, unlike the damage tick,
            // which needs more than a second.
            ASSERT_TRUE(app.step(1.0));
            EXPECT_EQ(app.hp(e), c.hp_after_each_second[s]) << c.start_hp << " second " << s + 1;
            EXPECT_EQ(app.regen(e).regens[0].has_value(), c.running_after_each_second[s]) << s + 1;
        }
    }
}

// Rates and totals come from the item and status effect tables: a damaged row must not turn a
// potion into a drain.
TEST(StatusEffectSystem, a_potion_with_a_negative_rate_or_total_never_lowers_health) {
    struct Case {
        const char* what;
        std::int32_t total;
        std::int32_t per_second;
    };
    // One sign is turned at a time, so neither value can hide a missing check on the other. At 150
    // of 200 health there is room for a change in both directions.
    for (const Case& c : {Case{"negative rate", 100, -25}, Case{"negative total", -100, 25}}) {
        StatusApp app;
        StatusEffectsRegen regen;
        regen.regens[0] = ActiveStatusEffectRegen{std::chrono::nanoseconds(0), c.total, c.per_second, 0};
        const engine::Entity e = app.spawn(150, with(StatusEffectType::IncreaseHp, 1), regen);
        ASSERT_TRUE(app.step(0.0));
        for (int s = 1; s <= 3; ++s) {
            ASSERT_TRUE(app.step(1.0));
            EXPECT_EQ(app.hp(e), 150) << c.what << " second " << s;
        }
    }
}

TEST(StatusEffectSystem, a_mana_potion_needs_mana_points_and_an_active_effect) {
    StatusApp app;
    StatusEffectsRegen regen;
    regen.regens[1] = ActiveStatusEffectRegen{std::chrono::nanoseconds(0), 100, 50, 0};
    const engine::Entity active = app.spawn(10, with(StatusEffectType::IncreaseMp, 2), regen);
    // Has the same regen entry but no active effect. The entry alone must not pay anything.
    const engine::Entity inactive = app.spawn(10, StatusEffects{}, regen);
    ASSERT_TRUE(app.step(0.0));
    ASSERT_TRUE(app.step(1.0));
    EXPECT_EQ(app.world().get<ManaPoints>(active)->mp, 50);
    EXPECT_EQ(app.world().get<ManaPoints>(inactive)->mp, 0);
}

} // namespace
} // namespace vosk_client
