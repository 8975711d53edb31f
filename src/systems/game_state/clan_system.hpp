#pragma once

// Keeps the world server up to date on what the clan shows of the player: the member list is asked
// for when the player's clan appears, and the level and job are sent whenever they change, in a
// clan or not. Without a world connection nothing is sent.

#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/components/clan.hpp"
#include "src/components/client_entity.hpp"
#include "src/resources/server_connection.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"

namespace vosk_client {

void clan_system(
    engine::Query<engine::Data<engine::Entity>, engine::With<PlayerCharacter>, engine::Added<Clan>> added_clan,
    engine::Query<
        engine::Data<const vosk_game_common::CharacterInfo&, const vosk_game_common::Level&>,
        engine::With<PlayerCharacter>,
        engine::Or<engine::Changed<vosk_game_common::CharacterInfo>, engine::Changed<vosk_game_common::Level>>>
        changed_character,
    engine::MaybeRead<WorldConnection> world_connection);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::clan_system)
