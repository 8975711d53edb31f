#pragma once

// One handler per game-server message that has client behaviour, each taking its payload by value.
// The dispatch calls the overload that matches a message's type; a message without an overload here
// is handled by the dispatch itself (see game_message_dispatch.hpp).

#include "src/systems/game_connection/game_message_context.hpp"
#include "vosk-game-common/src/messages/server_message.hpp"

namespace vosk_client {

namespace sm = vosk_game_common::server_message;

// The connection and the session.
void handle(GameMessageContext& context, sm::ConnectionRequestSuccess message);

// Entering the game and changing zones.
void handle(GameMessageContext& context, sm::CharacterData message);
void handle(GameMessageContext& context, sm::CharacterDataItems message);
void handle(GameMessageContext& context, sm::CharacterDataQuest message);
void handle(GameMessageContext& context, sm::JoinZone message);
void handle(GameMessageContext& context, sm::Teleport message);

// Server entities coming and going.
void handle(GameMessageContext& context, sm::SpawnEntityCharacter message);
void handle(GameMessageContext& context, sm::SpawnEntityMonster message);
void handle(GameMessageContext& context, sm::SpawnEntityNpc message);
void handle(GameMessageContext& context, sm::SpawnEntityItemDrop message);
void handle(GameMessageContext& context, sm::RemoveEntities message);
void handle(GameMessageContext& context, sm::ChangeNpcId message);

// The server's commands.
void handle(GameMessageContext& context, sm::AttackEntity message);
void handle(GameMessageContext& context, sm::MoveEntity message);
void handle(GameMessageContext& context, sm::StopMoveEntity message);
void handle(GameMessageContext& context, sm::AdjustPosition message);
void handle(GameMessageContext& context, sm::MoveToggle message);
void handle(GameMessageContext& context, sm::SitToggle message);
void handle(GameMessageContext& context, sm::UseEmote message);
void handle(GameMessageContext& context, sm::CastSkillSelf message);
void handle(GameMessageContext& context, sm::CastSkillTargetEntity message);
void handle(GameMessageContext& context, sm::CastSkillTargetPosition message);
void handle(GameMessageContext& context, sm::FinishCastingSkill message);
void handle(GameMessageContext& context, sm::CancelCastingSkill message);

} // namespace vosk_client
