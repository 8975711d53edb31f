/*
 * Checks how status effects are stored, replaced and turned into ability adjustments. Active
 * effects and expiry times sit in parallel tables indexed by effect type, so a type holds one
 * effect at a time. Potions also start an entry in a separate regeneration table, indexed the same
 * way. The adjustment is then computed from the active table alone. Expiry times are passed in as
 * instants, except for the summon effect, which reads the clock itself.
 */
#include "vosk-game-common/src/status_effects.hpp"

#include <gtest/gtest.h>

#include "vosk-core/src/log.hpp"

namespace vosk_game_common {
namespace {

using namespace std::chrono_literals;
using vosk_data::StatusEffectId;
using vosk_data::StatusEffectType;

// Builds a record with just an id and a type; value and expiry are passed to the apply calls
// separately.
vosk_data::StatusEffectData record(std::uint16_t id, StatusEffectType type) {
    vosk_data::StatusEffectData data;
    data.id = StatusEffectId(id);
    data.status_effect_type = type;
    return data;
}

// Turns a type into its index in the active, expiry and regeneration tables, relying on the enum's
// numeric values.
std::size_t at(StatusEffectType type) {
    return static_cast<std::size_t>(type);
}

// A fixed instant instead of the current time makes the expiry checks exact.
const StatusEffects::Instant t0 = StatusEffects::Instant{} + 1000s;

TEST(StatusEffects, a_new_effect_of_a_type_replaces_the_old_one_whole) {
    StatusEffects effects;
    EXPECT_TRUE(effects.apply_status_effect(record(5, StatusEffectType::IncreaseDefence), t0 + 10s, 20));
    // The second effect is weaker and ends earlier, 5 against 20 and 3 seconds against 10, yet it
    // still wins. The latest effect replaces the old one; neither the larger value nor the later
    // expiry is kept.
    EXPECT_TRUE(effects.apply_status_effect(record(6, StatusEffectType::IncreaseDefence), t0 + 3s, 5));
    EXPECT_EQ(effects.active[at(StatusEffectType::IncreaseDefence)], (ActiveStatusEffect{StatusEffectId(6), 5}));
    EXPECT_EQ(effects.expire_times[at(StatusEffectType::IncreaseDefence)], t0 + 3s);
    // Types unrelated to a plain ability bonus are stored as well, even when the expiry equals t0.
    for (const auto type : {StatusEffectType::Taunt, StatusEffectType::Revive, StatusEffectType::IncreaseHp}) {
        EXPECT_TRUE(effects.apply_status_effect(record(9, type), t0, 1)) << vosk_data::enum_name(type);
        EXPECT_TRUE(effects.active[at(type)]) << vosk_data::enum_name(type);
    }
}

TEST(StatusEffects, clearing_and_life_time_types_are_not_applied_and_are_logged) {
    for (const auto type : {StatusEffectType::DecreaseLifeTime, StatusEffectType::ClearGood, StatusEffectType::ClearBad,
                            StatusEffectType::ClearAll, StatusEffectType::ClearInvisible}) {
        StatusEffects effects;
        // Puts an effect in place first, so that a clearing type has something it could remove.
        // The comparison below then shows that even ClearGood and ClearAll leave it there.
        effects.apply_status_effect(record(5, StatusEffectType::IncreaseDefence), t0, 20);
        const StatusEffects before = effects;
        // The capture has to exist before the call to see its warning. A new one per type keeps
        // the count at one for each round.
        vosk_core::LogCapture capture;
        EXPECT_FALSE(effects.apply_status_effect(record(7, type), t0, 1)) << vosk_data::enum_name(type);
        EXPECT_EQ(effects, before) << vosk_data::enum_name(type);
        const std::string line = fmt::format("Unimplemented apply_status_effect for type {}", type);
        EXPECT_EQ(capture.count(line, spdlog::level::warn), 1u) << line;
    }
}

TEST(StatusEffects, potions_start_regeneration_only_for_health_and_mana) {
    StatusEffects effects;
    StatusEffectsRegen regen;
    // A type other than health or mana is refused before anything is written, so both tables still
    // equal their defaults.
    EXPECT_FALSE(effects.apply_potion(regen, record(3, StatusEffectType::Poisoned), t0, 100, 10));
    EXPECT_EQ(effects, StatusEffects{});
    EXPECT_EQ(regen, StatusEffectsRegen{});

    ASSERT_TRUE(effects.apply_potion(regen, record(4, StatusEffectType::IncreaseMp), t0 + 5s, 100, 10));
    // A reference to the table entry, not a copy: it shows the new state after the second potion
    // below.
    auto& running = regen.regens[at(StatusEffectType::IncreaseMp)];
    ASSERT_TRUE(running);
    // Simulates a regeneration that is partly done, so that the restart can be told from one that
    // keeps its progress.
    running->applied_duration = 3s;
    running->applied_value = 30;

    ASSERT_TRUE(effects.apply_potion(regen, record(8, StatusEffectType::IncreaseMp), t0 + 9s, 60, 20));
    // The second potion replaces the first: the amounts are now 60 and 20, and the progress of 3
    // seconds and 30 points is back to zero. What remained of the first potion is not added on.
    EXPECT_EQ(running, (ActiveStatusEffectRegen{0s, 60, 20, 0}));
    EXPECT_EQ(effects.active[at(StatusEffectType::IncreaseMp)]->id, StatusEffectId(8));
    EXPECT_EQ(effects.expire_times[at(StatusEffectType::IncreaseMp)], t0 + 9s);
    // The mana potion must not touch the entry for health.
    EXPECT_FALSE(regen.regens[at(StatusEffectType::IncreaseHp)]);
}

TEST(StatusEffects, summon_life_decrease_lasts_ten_million_seconds) {
    StatusEffects effects;
    // The call takes no time argument and reads the clock itself, so the exact expiry is unknown.
    // Readings taken before and after the call bound it from both sides.
    const auto before = std::chrono::steady_clock::now();
    EXPECT_TRUE(effects.apply_summon_decrease_life_status_effect(record(2, StatusEffectType::DecreaseLifeTime)));
    const auto after = std::chrono::steady_clock::now();
    const auto index = at(StatusEffectType::DecreaseLifeTime);
    // The effect is stored with value 0; just its id and its expiry carry information.
    EXPECT_EQ(effects.active[index], (ActiveStatusEffect{StatusEffectId(2), 0}));
    ASSERT_TRUE(effects.expire_times[index]);
    EXPECT_GE(*effects.expire_times[index], before + 10'000'000s);
    EXPECT_LE(*effects.expire_times[index], after + 10'000'000s);
}

TEST(StatusEffects, adjustment_adds_increases_and_subtracts_decreases) {
    struct Case {
        std::string name;
        std::vector<std::pair<StatusEffectType, std::int32_t>> active;
        AbilityValuesAdjust expected;
    };
    using T = StatusEffectType;
    // An increase and a decrease of the same kind are netted: move speed 30 and 50 give -20,
    // resistance 8 and 3 give 5. The damage rate is a percentage, so 150 becomes a factor of 1.5.
    // Poisoned with 1000 changes nothing in the result. Subtracting 1 from INT32_MIN wraps round
    // to INT32_MAX, so extreme values must not hit signed overflow.
    const std::array cases = {
        Case{"nothing active", {}, AbilityValuesAdjust{}},
        Case{
            "damage rate", {{T::AdditionalDamageRate, 150}}, AbilityValuesAdjust{.additional_damage_multiplier = 1.5f}},
        Case{"move speed",
             {{T::IncreaseMoveSpeed, 30}, {T::DecreaseMoveSpeed, 50}},
             AbilityValuesAdjust{.run_speed = -20.0f}},
        Case{"pairs",
             {{T::IncreaseAttackSpeed, 5},
              {T::DecreaseAttackPower, 7},
              {T::IncreaseAvoid, 1},
              {T::DecreaseAvoid, 1},
              {T::IncreaseCritical, 9},
              {T::DecreaseDefence, 2},
              {T::IncreaseHit, 4},
              {T::IncreaseResistance, 8},
              {T::DecreaseResistance, 3},
              {T::IncreaseMaxHp, 100},
              {T::IncreaseMaxMp, 50},
              {T::Poisoned, 1000}},
             AbilityValuesAdjust{.attack_speed = 5,
                                 .attack_power = -7,
                                 .avoid = 0,
                                 .critical = 9,
                                 .defence = -2,
                                 .hit = 4,
                                 .resistance = 5,
                                 .max_health = 100,
                                 .max_mana = 50}},
        Case{"differences wrap",
             {{T::IncreaseHit, INT32_MIN}, {T::DecreaseHit, 1}},
             AbilityValuesAdjust{.hit = INT32_MAX}},
    };
    for (const auto& c : cases) {
        StatusEffects effects;
        for (const auto& [type, value] : c.active) {
            // Writes the active table directly and leaves the expiry unset, so the adjustment is
            // shown to depend on type and value alone.
            effects.active[at(type)] = ActiveStatusEffect{StatusEffectId(1), value};
        }
        EXPECT_EQ(ability_values_adjust(effects), c.expected) << c.name;
    }
}

} // namespace
} // namespace vosk_game_common
