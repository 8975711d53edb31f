/*
 * Fills item, NPC and skill tables in code and turns them into the client's `GameData`. The tables
 * are sparse vectors indexed by record number: adding a record grows its table as far as needed
 * and leaves the skipped numbers empty. `build` makes the databases first and then the ability
 * calculator, which takes all three.
 */
#include "testing/game/synthetic_game_data.hpp"

#include <chrono>
#include <memory>

#include "vosk-game-zarn/src/ability_value_calculator.hpp"

namespace vosk_testing_game {

using namespace std::chrono_literals;

namespace {

// The item type picks the list, by its enum value as the tuple index. Adding weapon 1 to an empty
// list makes two slots, with slot 0 empty. Adding a number again replaces the earlier record.
template <vosk_data::ItemType K>
void add_item(vosk_data::ItemDatabase::Lists& items, std::size_t number, std::string_view name) {
    auto& list = std::get<static_cast<std::size_t>(K)>(items);
    if (list.size() <= number) {
        list.resize(number + 1);
    }
    auto& record = list[number].emplace();
    record.item_data.id = vosk_data::ItemReference{K, number};
    record.item_data.name = name;
}

} // namespace

void SyntheticGameData::add_weapon(std::size_t number, std::string_view name) {
    add_item<vosk_data::ItemType::Weapon>(items, number, name);
}

void SyntheticGameData::add_consumable(std::size_t number, std::string_view name) {
    add_item<vosk_data::ItemType::Consumable>(items, number, name);
}

vosk_data::NpcData& SyntheticGameData::add_npc(std::uint16_t id) {
    if (npcs.npcs.size() <= id) {
        npcs.npcs.resize(id + 1u);
    }
    auto& npc = npcs.npcs[id].emplace();
    npc.id = vosk_data::NpcId(id);
    return npc;
}

// Use the returned reference before the next `add_skill`: a resize can move the records and leave
// it dangling.
vosk_data::SkillData& SyntheticGameData::add_skill(std::uint16_t id) {
    if (skills.size() <= id) {
        skills.resize(id + 1u);
    }
    auto& skill = skills[id].emplace();
    skill.id = vosk_data::SkillId(id);
    return skill;
}

// Leaves the tables unchanged, so they can be extended and built again.
vosk_client::GameData SyntheticGameData::build() const {
    vosk_client::GameData data;
    data.item_database =
        std::make_shared<vosk_data::ItemDatabase>(items, std::vector<vosk_data::ItemGradeData>{}, nullptr);
    data.npc_database = std::make_shared<vosk_data::NpcDatabase>(npcs);
    data.skill_database = std::make_shared<vosk_data::SkillDatabase>(skills, nullptr);
    data.ability_value_calculator =
        vosk_game_zarn::get_ability_value_calculator(data.item_database, data.skill_database, data.npc_database);
    return data;
}

SyntheticGameData sample_tables() {
    SyntheticGameData tables;
    tables.add_weapon(named_weapon_number, named_weapon_name);
    tables.add_consumable(named_potion_number, named_potion_name);

    auto& sub_weapon = tables.add_npc(sub_weapon_npc);
    sub_weapon.walk_speed = 200;
    sub_weapon.run_speed = 500;
    // Only a number: the sample tables hold no item record for this sub-weapon, nor for weapon 3
    // of the armed NPC below.
    sub_weapon.sub_weapon_item_number = 5;
    sub_weapon.level = 12;
    sub_weapon.health_points = 30;
    auto& armed = tables.add_npc(armed_npc);
    armed.walk_speed = 150;
    armed.run_speed = 400;
    armed.weapon_item_number = 3;
    armed.level = 20;
    armed.health_points = 40;

    auto& own = tables.add_skill(own_cooldown_skill);
    own.cooldown.kind = vosk_data::SkillCooldown::Skill{3s};
    // Each entry pairs an ability with the amount a use costs, so a skill may draw on several, as
    // the grouped one does.
    own.use_abilities = {{vosk_data::AbilityType::Mana, 50}};
    auto& grouped = tables.add_skill(group_cooldown_skill);
    grouped.cooldown.kind = vosk_data::SkillCooldown::Group{group_cooldown_group, 5s};
    grouped.use_abilities = {{vosk_data::AbilityType::Mana, 20}, {vosk_data::AbilityType::Health, 10}};
    return tables;
}

vosk_client::GameData sample_game_data() {
    return sample_tables().build();
}

} // namespace vosk_testing_game
