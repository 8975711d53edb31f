#pragma once

// Entities for HUD tests: the local player and other characters with the components the HUD
// windows read. Main thread.

#include <cstdint>
#include <string>

#include "engine/ecs/world.hpp"
#include "src/resources/game_data.hpp"
#include "vosk-game-common/src/ability_values.hpp"

namespace vosk_client::test {

struct HudCharacter {
    std::string name = "Aria";
    std::int32_t level = 12;
    std::int32_t hp = 100;
    std::int32_t max_hp = 100;
    std::int32_t mp = 50;
    std::int32_t max_mp = 50;
    std::uint64_t xp = 0;
};

// Items: Arrow (material 1), Plate Mail (body 1, column-30 value 21), Cape (back 1, 21), Sabre
// (weapon 1, 20), Club (weapon 2, 22). Status effects: Poison (1, Poisoned, icon 3), Vitality (2,
// IncreaseMaxHp, icon 5), Slumber (3, Sleep, icon 200: past the generated sheet's 128).
[[nodiscard]] GameData hud_game_data();

[[nodiscard]] vosk_game_common::AbilityValues hud_ability_values(const HudCharacter& c);

// The player: `PlayerCharacter` with everything the player frame, the minimap and the status
// effects bar read, at `position` (game units).
engine::Entity spawn_hud_player(engine::World& world, const HudCharacter& c, float x = 520000.0f, float y = 519600.0f);
// A monster (an `Npc`) that the target frame can show.
engine::Entity spawn_hud_monster(engine::World& world, const HudCharacter& c);

} // namespace vosk_client::test
