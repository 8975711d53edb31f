/*
 * Checks when a pending skill effect that waits on a target lands, and what comes with it. An
 * AnimationFrameEvent from the caster, carrying the apply flag, claims that caster's effects and
 * the skill's damage on the entities in its PendingSkillTargetList. Effects that no frame claims
 * land on their own, by age or by the state of their caster, and bring neither a hit nor a number.
 * The fixture writes the lists straight into the world, so a test goes through three stages:
 * prepare the lists, send the frame event, then step the app and read the target's components.
 */
#include "src/systems/combat/pending_skill_effect_system.hpp"

#include <gtest/gtest.h>

#include "src/events/spawn_effect_event.hpp"
#include "src/tests/systems/combat/combat_fixture.hpp"

namespace vosk_client {
namespace {

using vosk_data::AnimationEventFlags;

// Builds an effect of the hit skill with one success flag open to the test and the other false.
// The 50 goes in again as the second argument of calculate_skill_adjust_value wherever a test
// works out the expected gain, so the two must change together.
PendingSkillEffect effect_from(std::optional<engine::Entity> caster, bool first_landed) {
    return PendingSkillEffect{caster, 0.0f, 50, {first_landed, false}, vosk_data::SkillId(hit_skill)};
}

struct PendingSkillEffectSystem : ::testing::Test {
    CombatApp app;
    engine::Entity caster = app.attacker();
    engine::Entity other_caster = app.attacker();
    engine::Entity target = app.defender(7, 100);

    // Links the caster to the target and replaces the target's waiting effects and damage. The
    // lists are assigned, not appended to, so a test can call this again in a loop without
    // leftovers from the case before.
    void prepare(std::vector<PendingSkillEffect> effects, std::vector<PendingDamage> damage = {}) {
        PendingSkillTargetList targets;
        targets.entries.push_back({target});
        app.world().insert(caster, std::move(targets));
        app.world().get_mut<PendingSkillEffectList>(target)->entries = std::move(effects);
        app.world().get_mut<PendingDamageList>(target)->entries = std::move(damage);
    }
    // The event goes out before the step, so that the same step handles it. The 0.01 seconds keep
    // the effect far below the age at which it would land without a frame. A failing ASSERT_TRUE
    // here leaves this helper but not the test that called it.
    void frame(AnimationEventFlags flags) {
        send_event(app, AnimationFrameEvent{caster, flags});
        ASSERT_TRUE(app.step(0.01));
    }
};

TEST_F(PendingSkillEffectSystem, the_apply_frame_releases_the_casters_effects_only) {
    // The other caster's effect stands first in the list, so releasing by position instead of by
    // caster would take the wrong one.
    prepare({effect_from(other_caster, true), effect_from(caster, true)});
    // A frame with a different flag must leave both effects waiting.
    frame(AnimationEventFlags::EFFECT_SKILL_HIT);
    EXPECT_EQ(app.world().get<PendingSkillEffectList>(target)->entries.size(), 2u);
    frame(AnimationEventFlags::APPLY_PENDING_SKILL_EFFECT);
    const auto& left = app.world().get<PendingSkillEffectList>(target)->entries;
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].caster, other_caster);
    // The caster's target list is used up together with its effects.
    EXPECT_TRUE(app.world().get<PendingSkillTargetList>(caster)->entries.empty());
    const auto& effects = *app.world().get<vosk_game_common::StatusEffects>(target);
    const auto& max_hp = effects.active[static_cast<std::size_t>(vosk_data::StatusEffectType::IncreaseMaxHp)];
    ASSERT_TRUE(max_hp);
    EXPECT_EQ(max_hp->id, vosk_data::StatusEffectId(hit_skill_status_effect));
    // The expected value comes from the app's own rules, not from a literal, so the test checks
    // that the system passes on the right inputs and does not pin the formula.
    const auto& rules = *app.world().resource<GameData>()->ability_value_calculator;
    const vosk_data::SkillAddAbility add{0, 30, vosk_data::AbilityType::Health};
    EXPECT_EQ(max_hp->value, rules.calculate_skill_adjust_value(add, 50, 100));
    EXPECT_EQ(app.hp(target), std::min(1000, 100 + rules.calculate_skill_adjust_value(add, 50, 100)));
    // Nothing pending from the skill: the hit shows no miss.
    EXPECT_TRUE(app.digits().empty());
}

// The effect and the damage share caster and skill. The success flag stops the effect alone: the
// status slot stays empty, while the 25 damage takes health from 100 to 75 and shows as a single
// number.
TEST_F(PendingSkillEffectSystem, a_failed_effect_applies_nothing_but_the_hit_releases_the_skill_damage) {
    prepare({effect_from(caster, false)}, {damage_from(caster, 25, hit_skill)});
    frame(AnimationEventFlags::APPLY_PENDING_SKILL_EFFECT);
    EXPECT_FALSE(app.world()
                     .get<vosk_game_common::StatusEffects>(target)
                     ->active[static_cast<std::size_t>(vosk_data::StatusEffectType::IncreaseMaxHp)]);
    EXPECT_EQ(app.hp(target), 75);
    EXPECT_EQ(app.digits(), std::vector<std::uint32_t>{25});
}

TEST_F(PendingSkillEffectSystem, a_draining_skill_takes_health_and_mana_to_zero_at_the_lowest) {
    struct Case {
        std::int32_t hp;
        std::int32_t mp;
        std::int32_t hp_after;
        std::int32_t mp_after;
    };
    // The drain takes about 555 health (500 scaled by the caster's intelligence) and 50 mana.
    for (const Case c : {Case{100, 20, 0, 0}, Case{900, 80, 345, 30}}) {
        SCOPED_TRACE(c.hp);
        app.world().get_mut<vosk_game_common::HealthPoints>(target)->hp = c.hp;
        app.world().get_mut<vosk_game_common::ManaPoints>(target)->mp = c.mp;
        // With a maximum of 100, both starting mana values, 20 and 80, lie within the range.
        app.world().get_mut<vosk_game_common::AbilityValues>(target)->max_mana = 100;
        PendingSkillEffect drain = effect_from(caster, true);
        // effect_from sets just the first flag. This skill takes both health and mana, so both
        // flags have to be true.
        drain.effect_success = {true, true};
        drain.skill_id = vosk_data::SkillId(drain_skill);
        prepare({drain});
        frame(AnimationEventFlags::APPLY_PENDING_SKILL_EFFECT);
        // From 900 health the drain of about 555 leaves 345, and 80 mana less 50 leaves 30. From
        // 100 health and 20 mana both results would be negative, and both stop at 0.
        EXPECT_EQ(app.hp(target), c.hp_after);
        EXPECT_EQ(app.world().get<vosk_game_common::ManaPoints>(target)->mp, c.mp_after);
    }
}

// A caster whose effect frame will never come (out of sight, dead, despawned) must not leave its
// effects waiting for good: they land as unclaimed damage does, without a hit, so with no hit effect
// and no number.
TEST(PendingSkillEffectRelease, effects_no_frame_claims_land_by_age_and_caster) {
    // Dead and Despawned differ in what is left behind: a dead caster is still an entity carrying
    // the Dead marker, while a despawned one leaves an id that leads nowhere.
    enum class Caster { Alive, Dead, Despawned, None };
    struct Case {
        const char* name;
        Caster caster;
        std::vector<double> frames;
        bool landed;
    };
    // The ages are sums of the frame lengths: 1.0 + 3.0 = 4.0 still waits and another 1.5 makes
    // 5.5, which lands. 2.5 + 2.5 is exactly 5.0 in floating point, so that case tells "more than
    // five" from "five or more".
    const std::vector<Case> cases{
        {"a living caster's effect waits", Caster::Alive, {1.0, 3.0}, false},
        {"and lands after five seconds", Caster::Alive, {1.0, 3.0, 1.5}, true},
        {"exactly five seconds is not older", Caster::Alive, {2.5, 2.5}, false},
        {"a dead caster's effect lands at once", Caster::Dead, {0.01}, true},
        {"a despawned caster's effect waits", Caster::Despawned, {1.0, 3.0}, false},
        {"out its five seconds", Caster::Despawned, {1.0, 3.0, 1.5}, true},
        {"an effect without caster lands at once", Caster::None, {0.01}, true},
    };
    for (const Case& c : cases) {
        // A new app for each case, since a case may kill or despawn its caster and adds up its own
        // time.
        CombatApp app;
        const std::int32_t gain =
            app.world().resource<GameData>()->ability_value_calculator->calculate_skill_adjust_value(
                vosk_data::SkillAddAbility{0, 30, vosk_data::AbilityType::Health}, 50, 100);
        const engine::Entity caster = app.attacker();
        const engine::Entity target = app.defender(7, 100);
        app.world().get_mut<PendingSkillEffectList>(target)->entries.push_back(
            effect_from(c.caster == Caster::None ? std::nullopt : std::optional(caster), true));
        if (c.caster == Caster::Dead) {
            app.world().insert(caster, Dead{});
        } else if (c.caster == Caster::Despawned) {
            app.world().despawn(caster);
        }
        for (const double dt : c.frames) {
            ASSERT_TRUE(app.step(dt));
        }
        EXPECT_EQ(app.world().get<PendingSkillEffectList>(target)->entries.empty(), c.landed) << c.name;
        const auto& max_hp = app.world()
                                 .get<vosk_game_common::StatusEffects>(target)
                                 ->active[static_cast<std::size_t>(vosk_data::StatusEffectType::IncreaseMaxHp)];
        EXPECT_EQ(max_hp.has_value(), c.landed) << c.name;
        EXPECT_EQ(app.hp(target), c.landed ? 100 + gain : 100) << c.name;
        // These checks hold for landed and waiting effects alike: landing by age gives the health
        // and the status effect, but sends no hit.
        EXPECT_TRUE(take_events<HitEvent>(app).empty()) << c.name;
        EXPECT_TRUE(take_events<SpawnEffectEvent>(app).empty()) << c.name;
        EXPECT_TRUE(app.digits().empty()) << c.name;
    }
}

// The frame that releases an effect at the moment it runs out of time releases it once: one hit,
// one health gain.
TEST_F(PendingSkillEffectSystem, an_effect_claimed_by_its_frame_as_it_runs_out_lands_once) {
    prepare({effect_from(caster, true)});
    ASSERT_TRUE(app.step(4.99));
    // The event is sent by hand because frame() would step by just 0.01, giving an age of 5.0,
    // which is not yet too old. With 0.5 the age reaches 5.49 in the very step that handles the
    // claim.
    send_event(app, AnimationFrameEvent{caster, AnimationEventFlags::APPLY_PENDING_SKILL_EFFECT});
    ASSERT_TRUE(app.step(0.5));
    const auto& rules = *app.world().resource<GameData>()->ability_value_calculator;
    const vosk_data::SkillAddAbility add{0, 30, vosk_data::AbilityType::Health};
    EXPECT_EQ(app.hp(target), 100 + rules.calculate_skill_adjust_value(add, 50, 100));
    // One hit shows that the claim by the frame won, since an effect that lands by age sends none.
    EXPECT_EQ(take_events<HitEvent>(app).size(), 1u);
    EXPECT_TRUE(app.world().get<PendingSkillEffectList>(target)->entries.empty());
}

} // namespace
} // namespace vosk_client
