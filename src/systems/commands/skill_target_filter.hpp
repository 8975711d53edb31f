#pragma once

// Whether a skill's target filter accepts a target, seen from the player. A target is alive while
// its command is not `Die`; the team rule makes team 1 neutral to everybody.

#include <cstdint>

#include "engine/ecs/entity.hpp"
#include "src/components/clan.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/command.hpp"
#include "src/components/party.hpp"
#include "vosk-data/src/skill_enums.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"

namespace vosk_client {

inline constexpr std::uint32_t neutral_team_id = 1;

// Hostile to a player of `player_team`: a team that is neither neutral nor the player's.
[[nodiscard]] constexpr bool is_hostile(std::uint32_t player_team, std::uint32_t team) noexcept {
    return team != neutral_team_id && team != player_team;
}

struct SkillTarget {
    engine::Entity entity;
    const ClientEntity& client_entity;
    const vosk_game_common::CharacterInfo* character_info;
    const Command& command;
    const vosk_game_common::Team& team;
};

struct SkillCaster {
    engine::Entity entity;
    const vosk_game_common::Team& team;
    const PartyInfo* party;
    const Clan* clan;
};

[[nodiscard]] bool skill_target_filter_accepts(vosk_data::SkillTargetFilter filter, const SkillCaster& player,
                                               const SkillTarget& target);

} // namespace vosk_client
