#pragma once

// The game view's scene. Entering the game view turns every 3D camera into an orbit camera around
// the player character; going back to the login or character-select screen despawns every server
// entity with its descendants and forgets the id mapping, so that the next entry starts empty.

#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/render/components.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/effect.hpp"
#include "src/resources/client_entity_list.hpp"

namespace vosk_client {

// Without exactly one player character there is nothing to follow: the cameras are left as they
// are and a warning is logged.
void game_state_enter_system(engine::Commands commands,
                             engine::Query<engine::Data<engine::Entity>, engine::With<engine::Camera3DTag>> cameras,
                             engine::Query<engine::Data<engine::Entity>, engine::With<PlayerCharacter>> player);

// Despawns the game's entities: every one the entity table names, every server entity it lost
// track of, the dying, the player, and the click-to-move marker.
void game_state_exit_system(
    engine::Commands commands, engine::Write<ClientEntityList> entity_list,
    engine::Query<engine::Data<engine::Entity>> live,
    engine::Query<engine::Data<engine::Entity>, engine::Or<engine::With<ClientEntity>, engine::With<PlayerCharacter>,
                                                           engine::With<Dead>, engine::With<MoveDestinationMarker>>>
        game_entities);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::game_state_enter_system)
ENGINE_EXTERN_SYSTEM(vosk_client::game_state_exit_system)
