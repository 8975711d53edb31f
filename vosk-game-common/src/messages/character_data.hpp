#pragma once

// The player's character as the game server sends it on joining: its state, then its items.
// Plain values; messages carry them boxed.

#include "vosk-data/src/ids.hpp"
#include "vosk-file-readers/src/reader.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/equipment.hpp"
#include "vosk-game-common/src/hotbar.hpp"
#include "vosk-game-common/src/inventory.hpp"
#include "vosk-game-common/src/skill_list.hpp"
#include "vosk-game-common/src/union_membership.hpp"

namespace vosk_game_common {

struct CharacterData {
    CharacterInfo character_info;
    vosk_file_readers::Vec3<float> position;
    vosk_data::ZoneId zone_id{1};
    BasicStats basic_stats;
    Level level;
    Equipment equipment;
    ExperiencePoints experience_points;
    SkillList skill_list;
    Hotbar hotbar;
    HealthPoints health_points;
    ManaPoints mana_points;
    StatPoints stat_points;
    SkillPoints skill_points;
    UnionMembership union_membership;
    Stamina stamina;
    friend bool operator==(const CharacterData&, const CharacterData&) = default;
};

struct CharacterDataItems {
    Inventory inventory;
    Equipment equipment;
    friend bool operator==(const CharacterDataItems&, const CharacterDataItems&) = default;
};

} // namespace vosk_game_common
