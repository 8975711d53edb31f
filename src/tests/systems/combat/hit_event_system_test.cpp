/*
 * Sends hit events into the combat app and checks what one frame does to the defender. A hit
 * claims the pending damage entries that match its attacker and its skill, lowers health by their
 * sum and shows one number for them. It also spawns the hit effects, and a killing entry marks the
 * defender dead. Entries that do not match stay in the defender's list for a later hit.
 */
#include "src/systems/combat/hit_event_system.hpp"

#include <gtest/gtest.h>

#include "src/systems/effects/effect_requests.hpp"
#include "src/tests/systems/combat/combat_fixture.hpp"

namespace vosk_client {
namespace {

TEST(HitEventSystem, hits_release_the_matching_pending_damage) {
    struct Case {
        const char* name;
        std::vector<std::pair<bool, std::optional<std::uint16_t>>> entries; // (from the hitter, skill)
        std::vector<std::uint32_t> amounts;
        // An entry is claimed only when its skill equals this one, and an empty value matches only
        // weapon entries. In the third case the skill hit takes 30 and leaves the weapon entry of
        // 5 alone.
        std::optional<std::uint16_t> hit_skill_id;
        // Without it, a hit that finds no matching entry shows a 0 as a miss; with it, such a hit
        // shows no number.
        bool ignore_miss;
        std::int32_t hp_after;
        // The number shows the full amount even when health runs out: 300 against 200 health
        // displays 300 and leaves 0.
        std::vector<std::uint32_t> digits;
        std::size_t left;
    };
    const std::vector<Case> cases{
        {"two weapon entries, one number", {{true, {}}, {true, {}}}, {30, 40}, {}, false, 130, {70}, 0},
        {"a skill entry waits for its skill", {{true, hit_skill}}, {30}, {}, false, 200, {0}, 1},
        {"the skill hit takes it", {{true, hit_skill}, {true, {}}}, {30, 5}, hit_skill, false, 170, {30}, 1},
        {"another attacker's damage stays", {{false, {}}}, {30}, {}, false, 200, {0}, 1},
        {"nothing pending shows a miss", {}, {}, {}, false, 200, {0}, 0},
        {"a skill-effect hit without damage shows nothing", {}, {}, hit_skill, true, 200, {}, 0},
        {"damage over the health leaves 0", {{true, {}}}, {300}, {}, false, 0, {300}, 0},
    };
    for (const Case& c : cases) {
        CombatApp app;
        const engine::Entity hitter = app.attacker();
        // This attacker sends no hit, so entries under its name must still be pending after the
        // frame.
        const engine::Entity other = app.attacker();
        std::vector<PendingDamage> pending;
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            pending.push_back(damage_from(c.entries[i].first ? hitter : other, c.amounts[i], c.entries[i].second));
        }
        const engine::Entity target = app.defender(7, 200, ClientEntityType::Monster, pending);
        send_event(app, HitEvent{hitter, target, std::nullopt,
                                 c.hit_skill_id ? std::optional(vosk_data::SkillId(*c.hit_skill_id)) : std::nullopt,
                                 std::nullopt, true, c.ignore_miss});
        ASSERT_TRUE(app.step(0.01));
        EXPECT_EQ(app.hp(target), c.hp_after) << c.name;
        EXPECT_EQ(app.digits(), c.digits) << c.name;
        EXPECT_EQ(app.pending(target), c.left) << c.name;
    }
}

TEST(HitEventSystem, a_killing_hit_ends_a_monster_record_but_not_a_character_one) {
    for (const ClientEntityType kind : {ClientEntityType::Monster, ClientEntityType::Character}) {
        CombatApp app;
        const engine::Entity hitter = app.attacker();
        // 50 damage against 50 health, with the killed flag set on the entry.
        const engine::Entity target = app.defender(7, 50, kind, {damage_from(hitter, 50, {}, true)});
        send_event(app, HitEvent{hitter, target, std::nullopt, std::nullopt, std::nullopt, true, false});
        ASSERT_TRUE(app.step(0.01));
        const bool kept = kind == ClientEntityType::Character;
        EXPECT_NE(app.world().get<Dead>(target), nullptr);
        ASSERT_NE(app.world().get<NextCommand>(target), nullptr);
        EXPECT_EQ(app.world().get<NextCommand>(target)->command, Command{Command::Die{}});
        // Both kinds get the death marker and the die command; only the monster also loses its
        // client entity component and its place in the entity list.
        EXPECT_EQ(app.world().get<ClientEntity>(target) != nullptr, kept);
        EXPECT_EQ(app.entity_list().get({7}) == target, kept);
    }
}

TEST(HitEventSystem, effects_show_where_the_hit_lands_or_on_the_defender_for_skills) {
    const auto files = [](engine::Entity t, std::vector<std::uint16_t> ids) {
        std::vector<SpawnEffectEvent> out;
        for (const auto id : ids) {
            // These effects are tied to the hit's place on the defender, unlike the skill effect
            // below, which is attached to a dummy bone.
            out.push_back(effect_at(t, effect_file(vosk_data::EffectFileId(id))));
        }
        return out;
    };
    for (const bool critical : {false, true}) {
        CombatApp app;
        const engine::Entity hitter = app.attacker();
        PendingDamage entry = damage_from(hitter, 10);
        entry.damage.is_critical = critical;
        const engine::Entity target = app.defender(7, 50, ClientEntityType::Monster, {entry});
        send_event(app, HitEvent{hitter, target, vosk_data::EffectId(hit_effect_row), std::nullopt, std::nullopt, true,
                                 false});
        ASSERT_TRUE(app.step(0.01));
        // A critical hit adds its own file in front of the normal one and does not replace it. The
        // events are compared in send order.
        EXPECT_EQ(take_events<SpawnEffectEvent>(app),
                  critical ? files(target, {critical_hit_file, normal_hit_file}) : files(target, {normal_hit_file}));
    }
    CombatApp app;
    const engine::Entity target = app.defender(7, 50);
    // The hit carries a skill and no effect row, so the effect comes from the skill data: file 15
    // on dummy bone 3. The first false turns damage off, which is why no miss number appears
    // although nothing is pending.
    send_event(
        app, HitEvent{app.attacker(), target, std::nullopt, vosk_data::SkillId(hit_skill), std::nullopt, false, false});
    ASSERT_TRUE(app.step(0.01));
    EXPECT_EQ(take_events<SpawnEffectEvent>(app),
              std::vector{effect_on(target, effect_file(vosk_data::EffectFileId(15)), 3)});
    EXPECT_TRUE(app.digits().empty());
}

TEST(HitEventSystem, a_defender_missing_a_component_is_not_hit) {
    CombatApp app;
    const engine::Entity hitter = app.attacker();
    const engine::Entity target = app.defender(7, 50, ClientEntityType::Monster, {damage_from(hitter, 10)});
    // Move speed plays no part in the damage sum, but the system accepts only defenders that have
    // it. Without it the hit changes neither health nor effects.
    app.world().remove<vosk_game_common::MoveSpeed>(target);
    send_event(app,
               HitEvent{hitter, target, vosk_data::EffectId(hit_effect_row), std::nullopt, std::nullopt, true, false});
    ASSERT_TRUE(app.step(0.01));
    EXPECT_EQ(app.hp(target), 50);
    EXPECT_TRUE(take_events<SpawnEffectEvent>(app).empty());
}

TEST(HitEventSystem, a_defender_without_mana_is_hit) {
    CombatApp app;
    const engine::Entity hitter = app.attacker();
    const engine::Entity target = app.defender(7, 50, ClientEntityType::Monster, {damage_from(hitter, 10)});
    // Mana, unlike move speed, is optional for a defender: the hit still lands and 50 - 10 leaves
    // 40.
    app.world().remove<vosk_game_common::ManaPoints>(target);
    send_event(app, HitEvent{hitter, target, std::nullopt, std::nullopt, std::nullopt, true, false});
    ASSERT_TRUE(app.step(0.01));
    EXPECT_EQ(app.hp(target), 40);
    EXPECT_EQ(app.digits(), std::vector<std::uint32_t>{10});
}

} // namespace
} // namespace vosk_client
