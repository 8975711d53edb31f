/*
 * Spawns the player and the monster for HUD tests, each from one HudCharacter, with
 * hud_ability_values giving both their level and maxima.
 */
#include "src/tests/ui/hud_test_world.hpp"

#include "src/components/client_entity.hpp"
#include "src/components/position.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/equipment.hpp"
#include "vosk-game-common/src/status_effects.hpp"

namespace vosk_client::test {

vosk_game_common::AbilityValues hud_ability_values(const HudCharacter& c) {
    vosk_game_common::AbilityValues values;
    values.level = c.level;
    values.max_health = c.max_hp;
    values.max_mana = c.max_mp;
    return values;
}

// The level goes into both AbilityValues and Level, and the name into both CharacterInfo and
// ClientEntityName. A test that changes one copy after the spawn leaves the other as it was.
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

// A monster carries Npc in place of PlayerCharacter and gets no ManaPoints or Position, so a query
// that needs one of these passes it by.
engine::Entity spawn_hud_monster(engine::World& world, const HudCharacter& c) {
    return world.spawn(hud_ability_values(c), ClientEntityName{c.name}, vosk_game_common::HealthPoints{c.hp},
                       vosk_game_common::Npc{});
}

} // namespace vosk_client::test
