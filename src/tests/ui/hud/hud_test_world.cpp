/*
 * Builds the game data and the characters that HUD tests share. hud_game_data() fills synthetic
 * item tables, builds them, and then puts its own status effects in place of the built ones. The
 * two spawn functions turn a HudCharacter into an entity: limits and level go into the ability
 * values, and current health and mana into components of their own. Nothing is kept between calls,
 * so a test may change its data and entities freely.
 */
#include "src/tests/ui/hud/hud_test_world.hpp"

#include "src/components/client_entity.hpp"
#include "src/components/position.hpp"
#include "testing/game/synthetic_game_data.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/equipment.hpp"
#include "vosk-game-common/src/status_effects.hpp"

namespace vosk_client::test {

namespace {

// Puts a record at index `number` of the list for type K, replacing one that is already there. The
// type is a template argument because it selects a tuple element at compile time.
template <vosk_data::ItemType K>
void add_item(vosk_data::ItemDatabase::Lists& items, std::size_t number, std::string_view name,
              std::uint32_t rare_type) {
    auto& list = std::get<static_cast<std::size_t>(K)>(items);
    // The list grows only as far as needed, and skipped numbers stay empty. Adding weapon 2 to a
    // list of two entries makes it three long.
    if (list.size() <= number) {
        list.resize(number + 1);
    }
    auto& record = list[number].emplace();
    record.item_data.id = vosk_data::ItemReference{K, number};
    record.item_data.name = name;
    record.item_data.rare_type = rare_type;
}

vosk_data::StatusEffectData status_effect(std::uint16_t id, vosk_data::StatusEffectType type, std::string_view name,
                                          std::uint32_t icon) {
    vosk_data::StatusEffectData data;
    data.id = vosk_data::StatusEffectId(id);
    data.status_effect_type = type;
    data.name = name;
    // The icon index is carried in this field.
    data.value_9 = icon;
    return data;
}

} // namespace

GameData hud_game_data() {
    using vosk_data::ItemType;
    vosk_testing_game::SyntheticGameData tables;
    add_item<ItemType::Material>(tables.items, 1, "Arrow", 0);
    add_item<ItemType::Body>(tables.items, 1, "Plate Mail", 21);
    add_item<ItemType::Back>(tables.items, 1, "Cape", 21);
    add_item<ItemType::Weapon>(tables.items, 1, "Sabre", 20);
    add_item<ItemType::Weapon>(tables.items, 2, "Club", 22);
    // Items have to be added before this call, since it turns the tables into the game data.
    GameData data = tables.build();

    using vosk_data::StatusEffectType;
    // Each key repeats the id inside its record; the two must agree.
    std::unordered_map<std::uint16_t, vosk_data::StatusEffectData> effects;
    effects.emplace(1, status_effect(1, StatusEffectType::Poisoned, "Poison", 3));
    effects.emplace(2, status_effect(2, StatusEffectType::IncreaseMaxHp, "Vitality", 5));
    effects.emplace(3, status_effect(3, StatusEffectType::Sleep, "Slumber", 200));
    data.status_effect_database =
        std::make_shared<vosk_data::StatusEffectDatabase>(std::move(effects), vosk_data::StatusEffectId(43), nullptr);
    return data;
}

// Only level and the two maxima are set. Current health and mana are not part of these values, so
// a test can set them apart from the limits.
vosk_game_common::AbilityValues hud_ability_values(const HudCharacter& c) {
    vosk_game_common::AbilityValues values;
    values.level = c.level;
    values.max_health = c.max_hp;
    values.max_mana = c.max_mp;
    return values;
}

engine::Entity spawn_hud_player(engine::World& world, const HudCharacter& c, float x, float y) {
    vosk_game_common::CharacterInfo info;
    info.name = c.name;
    info.unique_id = 1;
    return world.spawn(PlayerCharacter{}, hud_ability_values(c), std::move(info),
                       vosk_game_common::Level{static_cast<std::uint32_t>(c.level)},
                       vosk_game_common::HealthPoints{c.hp}, vosk_game_common::ManaPoints{c.mp},
                       vosk_game_common::ExperiencePoints{c.xp}, vosk_game_common::Equipment{},
                       ClientEntityName{c.name}, Position{engine::Vec3{x, y, 0.0f}}, vosk_game_common::Team{2},
                       vosk_game_common::StatusEffects{});
}

// Unlike the player, the monster gets no position or separate level component; its level is found
// in the ability values alone.
engine::Entity spawn_hud_monster(engine::World& world, const HudCharacter& c) {
    return world.spawn(hud_ability_values(c), ClientEntityName{c.name}, vosk_game_common::HealthPoints{c.hp},
                       vosk_game_common::Npc{});
}

} // namespace vosk_client::test
