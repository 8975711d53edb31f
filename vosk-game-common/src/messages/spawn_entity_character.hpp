/*
 * Bundles a character's identity, current command, equipment, condition and position into one
 * value. Two parts are optional, the personal store and the clan membership, and their absence is
 * itself information. Both structs are plain aggregates, so their field order matters to
 * positional initialisers.
 */
#pragma once

// Another player character coming into view, with its clan standing. Plain values; messages carry
// the spawn boxed.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "vosk-data/src/clan_member_position.hpp"
#include "vosk-file-readers/src/reader.hpp"
#include "vosk-game-common/src/active_status_effect.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/clan_values.hpp"
#include "vosk-game-common/src/equipment.hpp"
#include "vosk-game-common/src/messages/clan_mark.hpp"
#include "vosk-game-common/src/messages/client_entity_id.hpp"
#include "vosk-game-common/src/messages/spawn_command_state.hpp"

namespace vosk_game_common {

// The position starts as Penalty, so a membership built without setting it shows that standing;
// the id, mark and level start as their own types define.
struct CharacterClanMembership {
    ClanUniqueId clan_unique_id;
    ClanMark mark;
    ClanLevel level;
    std::string name;
    vosk_data::ClanMemberPosition position = vosk_data::ClanMemberPosition::Penalty;
    friend bool operator==(const CharacterClanMembership&, const CharacterClanMembership&) = default;
};

struct SpawnEntityCharacter {
    CharacterInfo character_info;
    SpawnCommandState spawn_command_state;
    ClientEntityId entity_id;
    Equipment equipment;
    HealthPoints health;
    Level level;
    MoveMode move_mode = MoveMode::Walk;
    MoveSpeed move_speed;
    std::int32_t passive_attack_speed = 0;
    // The character's own position, separate from a target position held inside
    // spawn_command_state.
    vosk_file_readers::Vec3<float> position;
    StatusEffectTable status_effects{};
    Team team;
    // The store's skin and title while the character runs a personal store.
    std::optional<std::pair<std::int32_t, std::string>> personal_store_info;
    // Empty when there is no clan to report; test it before reading a clan field.
    std::optional<CharacterClanMembership> clan_membership;
    // A new member joins this comparison by itself, but its type needs an operator==, or this one
    // becomes deleted.
    friend bool operator==(const SpawnEntityCharacter&, const SpawnEntityCharacter&) = default;
};

} // namespace vosk_game_common
