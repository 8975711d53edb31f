/*
 * Implements the CombatApp fixture, which runs the pending skill effect, hit and pending damage
 * systems over a small set of synthetic tables. The constructor installs the data and resources,
 * defender then spawns targets that can already hold waiting damage, and digits reads back the
 * damage numbers that appeared. damage_from builds the entries that go into a defender's waiting
 * list.
 */
#include "src/tests/systems/combat/combat_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/app/system_config.hpp"
#include "src/systems/combat/hit_event_system.hpp"
#include "src/systems/combat/pending_damage_system.hpp"
#include "src/systems/combat/pending_skill_effect_system.hpp"
#include "testing/game/synthetic_game_data.hpp"

namespace vosk_client {

namespace {

GameData combat_data() {
    vosk_testing_game::SyntheticGameData tables = vosk_testing_game::sample_tables();
    vosk_data::SkillData& skill = tables.add_skill(hit_skill);
    skill.hit_effect_id = vosk_data::EffectId(15);
    skill.hit_effect_dummy_bone_id = 3;
    skill.status_effects[0] = vosk_data::StatusEffectId(hit_skill_status_effect);
    skill.status_effect_duration = std::chrono::seconds(10);
    skill.add_ability[0] = vosk_data::SkillAddAbility{0, 30, vosk_data::AbilityType::Health};
    vosk_data::SkillData& drain = tables.add_skill(drain_skill);
    // Larger than many health pools a test may pick, and the mana loss below meets a defender that
    // starts with 0 mana, where plain subtraction would give -50.
    drain.add_ability[0] = vosk_data::SkillAddAbility{0, -500, vosk_data::AbilityType::Health};
    drain.add_ability[1] = vosk_data::SkillAddAbility{0, -50, vosk_data::AbilityType::Mana};
    GameData data = tables.build();
    vosk_data::StatusEffectData status;
    status.id = vosk_data::StatusEffectId(hit_skill_status_effect);
    status.status_effect_type = vosk_data::StatusEffectType::IncreaseMaxHp;
    // Replaces the whole status database that build produced, so the hit skill's status is the
    // only one that can be looked up.
    data.status_effect_database = std::make_shared<vosk_data::StatusEffectDatabase>(
        std::unordered_map<std::uint16_t, vosk_data::StatusEffectData>{{hit_skill_status_effect, status}},
        vosk_data::StatusEffectId(hit_skill_status_effect), nullptr);
    auto effects = std::make_shared<vosk_data::EffectDatabase>();
    // One more than the row number, so that hit_effect_row is itself a valid index. The slots
    // before it stay empty.
    effects->effects.resize(hit_effect_row + 1);
    auto& row = effects->effects[hit_effect_row].emplace();
    row.id = vosk_data::EffectId(hit_effect_row);
    // The order of the two pushes counts: the normal file ends up at index 0 and the critical file
    // at index 1.
    row.effect_file_ids.push_back(vosk_data::EffectFileId(normal_hit_file));
    row.effect_file_ids.push_back(vosk_data::EffectFileId(critical_hit_file));
    data.effect_database = std::move(effects);
    return data;
}

} // namespace

CombatApp::CombatApp() {
    add_event<AnimationFrameEvent>();
    add_event<HitEvent>();
    add_event<SpawnEffectEvent>();
    insert_resource(combat_data());
    init_resource<ClientEntityList>();
    insert_resource(DamageDigitsSpawner{});
    // Chained, so the three systems run in the listed order within a step and results do not
    // depend on scheduling.
    add_systems(engine::Update,
                engine::systems<&pending_skill_effect_system, &hit_event_system, &pending_damage_system>().chain());
    EXPECT_TRUE(step(0.0));
}

// Maximum health is fixed at 1000 whatever hp is, so a defender with 900 has room for the hit
// skill's 30 health. Entries passed in pending are waiting before the first step.
engine::Entity CombatApp::defender(std::size_t server_id, std::int32_t hp, ClientEntityType kind,
                                   std::vector<PendingDamage> pending) {
    vosk_game_common::AbilityValues values;
    values.max_health = 1000;
    PendingDamageList list;
    list.entries = std::move(pending);
    const engine::Entity e = world().spawn(vosk_game_common::HealthPoints{hp}, vosk_game_common::ManaPoints{0},
                                           vosk_game_common::MoveSpeed{}, values, vosk_game_common::StatusEffects{},
                                           ClientEntity{{server_id}, kind}, std::move(list), PendingSkillEffectList{},
                                           engine::GlobalTransform(engine::Transform::from_xyz(1.0f, 2.0f, 3.0f)));
    // Registers the entity under the same id its ClientEntity holds, so that looking up the server
    // id finds it. This needs the entity and therefore follows the spawn.
    entity_list().add({server_id}, e);
    return e;
}

// Sorted so that tests need not rely on the order in which the query visits entities. Equal
// amounts are kept, so two blows of 45 give 45 twice.
std::vector<std::uint32_t> CombatApp::digits() {
    std::vector<std::uint32_t> out;
    world().query<engine::Data<const DamageDigits&>>().for_each(
        [&](const DamageDigits& d) { out.push_back(d.damage); });
    std::sort(out.begin(), out.end());
    return out;
}

// Without a skill, from_skill stays empty and the entry stands for a plain blow. With one, the id
// is paired with a fixed 1.
PendingDamage damage_from(std::optional<engine::Entity> attacker, std::uint32_t amount,
                          std::optional<std::uint16_t> skill, bool killed) {
    PendingDamage d;
    d.attacker = attacker;
    d.damage.amount = amount;
    if (skill) {
        d.from_skill = std::pair{vosk_data::SkillId(*skill), 1};
    }
    d.is_killed = killed;
    return d;
}

} // namespace vosk_client
