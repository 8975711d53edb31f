#pragma once

// Small game databases built in code for game-message tests, and the edition's rule calculator
// over them. `sample_game_data()` holds the records the tests name below; a test that needs other
// records builds its own tables. Not thread-safe while being built; the built `GameData` is
// immutable.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "src/resources/game_data.hpp"

namespace vosk_testing_game {

// The records of the sample.
inline constexpr std::size_t named_weapon_number = 1; // Weapon 1, "Short Sword"
inline constexpr std::string_view named_weapon_name = "Short Sword";
inline constexpr std::size_t named_potion_number = 2; // Consumable 2, "Potion"
inline constexpr std::string_view named_potion_name = "Potion";
inline constexpr std::uint16_t sub_weapon_npc = 1;       // walk 200, run 500, no weapon, sub-weapon 5
inline constexpr std::uint16_t armed_npc = 2;            // walk 150, run 400, weapon 3, no sub-weapon
inline constexpr std::uint16_t own_cooldown_skill = 5;   // 3 s of its own; costs 50 mana
inline constexpr std::uint16_t group_cooldown_skill = 6; // group 2 for 5 s; costs 20 mana and 10 health
inline constexpr std::size_t group_cooldown_group = 2;

struct SyntheticGameData {
    vosk_data::ItemDatabase::Lists items;
    vosk_data::NpcDatabase npcs;
    std::vector<std::optional<vosk_data::SkillData>> skills;

    // `name` must outlive the built data (a literal).
    void add_weapon(std::size_t number, std::string_view name);
    void add_consumable(std::size_t number, std::string_view name);
    vosk_data::NpcData& add_npc(std::uint16_t id);
    vosk_data::SkillData& add_skill(std::uint16_t id);

    // The item, NPC and skill databases and the calculator over them; the rest stays empty.
    [[nodiscard]] vosk_client::GameData build() const;
};

[[nodiscard]] SyntheticGameData sample_tables();
[[nodiscard]] vosk_client::GameData sample_game_data();

} // namespace vosk_testing_game
