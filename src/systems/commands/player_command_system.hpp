#pragma once

// Turns the player's intents (`PlayerCommandEvent`) into requests to the game server after
// checking them against the player's own state: skills, items, cooldowns, targets and teams. It
// never moves or animates anything; a few events change local state directly (hotbar slots,
// cooldowns) and a few post a system line to the chat box (picked-up items and money among them,
// which the server message handling has already stored).

#include "engine/app/events.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/components/bank.hpp"
#include "src/components/clan.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/command.hpp"
#include "src/components/cooldowns.hpp"
#include "src/components/item_drop.hpp"
#include "src/components/party.hpp"
#include "src/components/position.hpp"
#include "src/events/chatbox_event.hpp"
#include "src/events/player_command_event.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/selected_target.hpp"
#include "src/resources/server_connection.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/hotbar.hpp"
#include "vosk-game-common/src/inventory.hpp"
#include "vosk-game-common/src/skill_list.hpp"

namespace vosk_client {

using PlayerCommandPlayerQuery = engine::Query<
    engine::Data<engine::Entity, const vosk_game_common::SkillList&, const vosk_game_common::Team&,
                 vosk_game_common::Hotbar&, const vosk_game_common::Inventory&, engine::Opt<const PartyInfo&>,
                 engine::Opt<const Bank&>, engine::Opt<const Clan&>, const Position&, Cooldowns&>,
    engine::With<PlayerCharacter>>;

using SkillTargetQuery =
    engine::Query<engine::Data<const ClientEntity&, engine::Opt<const vosk_game_common::CharacterInfo&>, const Command&,
                               const vosk_game_common::Team&>>;

// The other entities the checks look at, fetched as one parameter.
struct PlayerCommandTargets {
    using system_params =
        engine::ParamList<engine::Query<engine::Data<const ClientEntity&>>,
                          engine::Query<engine::Data<const ClientEntity&, const Position&>, engine::With<ItemDrop>>,
                          engine::Query<engine::Data<const ClientEntity&, const vosk_game_common::Team&>>,
                          SkillTargetQuery>;
    engine::Query<engine::Data<const ClientEntity&>> client_entities;
    engine::Query<engine::Data<const ClientEntity&, const Position&>, engine::With<ItemDrop>> item_drops;
    engine::Query<engine::Data<const ClientEntity&, const vosk_game_common::Team&>> teams;
    SkillTargetQuery skill_targets;
};

void player_command_system(engine::EventIn<PlayerCommandEvent> events, PlayerCommandPlayerQuery players,
                           PlayerCommandTargets targets, engine::EventOut<ChatboxEvent> chatbox_events,
                           engine::MaybeRead<GameConnection> game_connection, engine::Read<GameData> game_data,
                           engine::Read<SelectedTarget> selected_target, engine::Commands commands);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::player_command_system)
