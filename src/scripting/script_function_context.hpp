#pragma once

// The system parameters through which script host functions and quest-trigger evaluation reach the
// world. Fetched as one unit by the system that runs scripts; valid for that system's run only and
// used on its thread.

#include "engine/app/events.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/components/clan.hpp"
#include "src/components/client_entity.hpp"
#include "src/events/bank_event.hpp"
#include "src/events/chatbox_event.hpp"
#include "src/events/clan_dialog_event.hpp"
#include "src/events/npc_store_event.hpp"
#include "src/events/system_func_event.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/server_connection.hpp"
#include "src/resources/world_time.hpp"
#include "vosk-game-common/src/ability_values.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/equipment.hpp"
#include "vosk-game-common/src/inventory.hpp"
#include "vosk-game-common/src/quest_state.hpp"
#include "vosk-game-common/src/union_membership.hpp"

namespace vosk_client {

// The local player's components. Health and mana are writable because quest rewards set them.
using ScriptCharacterQuery = engine::Query<
    engine::Data<const vosk_game_common::AbilityValues&, const vosk_game_common::CharacterInfo&,
                 const vosk_game_common::BasicStats&, const vosk_game_common::Equipment&,
                 const vosk_game_common::ExperiencePoints&, vosk_game_common::HealthPoints&,
                 const vosk_game_common::Inventory&, const vosk_game_common::Level&, vosk_game_common::ManaPoints&,
                 const vosk_game_common::MoveSpeed&, const vosk_game_common::SkillPoints&,
                 const vosk_game_common::Stamina&, const vosk_game_common::StatPoints&, const vosk_game_common::Team&,
                 const vosk_game_common::UnionMembership&, engine::Opt<const ClientEntity&>,
                 engine::Opt<const ClanMembership&>>,
    engine::With<PlayerCharacter>>;

// Read-only.
struct ScriptFunctionResources {
    using system_params =
        engine::ParamList<engine::Read<GameData>, engine::Read<WorldTime>, engine::MaybeRead<GameConnection>>;

    engine::Read<GameData> game_data;
    engine::Read<WorldTime> world_time;
    // Absent while no game server is connected.
    engine::MaybeRead<GameConnection> game_connection;
};

struct ScriptFunctionContext {
    using system_params =
        engine::ParamList<engine::EventOut<BankEvent>, engine::EventOut<NpcStoreEvent>, engine::EventOut<ChatboxEvent>,
                          engine::EventOut<ClanDialogEvent>, engine::EventOut<SystemFuncEvent>, ScriptCharacterQuery,
                          engine::Query<engine::Data<vosk_game_common::QuestState&>>,
                          engine::Query<engine::Data<const vosk_game_common::Npc&>>,
                          engine::Query<engine::Data<const ClientEntity&>>>;

    engine::EventOut<BankEvent> bank_events;
    engine::EventOut<NpcStoreEvent> npc_store_events;
    engine::EventOut<ChatboxEvent> chatbox_events;
    engine::EventOut<ClanDialogEvent> clan_dialog_events;
    engine::EventOut<SystemFuncEvent> system_func_events;
    ScriptCharacterQuery query_player;
    // Exactly one entity, the player, is expected to have a quest state; see `player_quest_state`.
    engine::Query<engine::Data<vosk_game_common::QuestState&>> query_quest;
    engine::Query<engine::Data<const vosk_game_common::Npc&>> query_npc;
    engine::Query<engine::Data<const ClientEntity&>> query_client_entity;
};

// The quest state of the only entity that has one; null when none or several have one. Reading
// through it does not mark the component changed.
[[nodiscard]] const vosk_game_common::QuestState* player_quest_state(ScriptFunctionContext& context);
// The same for writing; marks the component changed.
[[nodiscard]] vosk_game_common::QuestState* player_quest_state_mut(ScriptFunctionContext& context);

} // namespace vosk_client
