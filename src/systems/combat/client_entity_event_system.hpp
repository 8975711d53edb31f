#pragma once

// Reactions to entity notices: a level-up shows its effect on the entity (and tells the player in
// the chat box when the new level is known); a dying NPC shows its death effect.

#include "engine/app/events.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/transform/transform.hpp"
#include "src/components/client_entity.hpp"
#include "src/events/chatbox_event.hpp"
#include "src/events/client_entity_event.hpp"
#include "src/events/spawn_effect_event.hpp"
#include "src/resources/game_data.hpp"
#include "vosk-game-common/src/character_state.hpp"

namespace vosk_client {

inline constexpr std::string_view level_up_effect_path = "3DDATA/EFFECT/LEVELUP_01.EFT";

void client_entity_event_system(
    engine::EventIn<ClientEntityEvent> events, engine::EventOut<ChatboxEvent> chatbox,
    engine::EventOut<SpawnEffectEvent> effects, engine::MaybeRead<GameData> game_data,
    engine::Query<engine::Data<engine::Entity>, engine::With<PlayerCharacter>> players,
    engine::Query<engine::Data<const vosk_game_common::Npc&>, engine::With<engine::GlobalTransform>> npcs);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::client_entity_event_system)
