#pragma once

// Applies what the game server sent. Once per frame, in the pre-update stage and in every state,
// it takes the game connection's waiting messages without blocking, at most
// `game_messages_per_frame` of them (the rest wait for the next frames), and applies each in
// arrival order: spawns and removes entities, writes their next commands, keeps
// `ClientEntityList`, inserts resources, sends events, and enters the game state on a zone join.
// It holds no query: changes to existing entities are deferred world steps that run after it, in
// the order queued, so events it sends directly come before anything a step does.
//
// A closed channel or a refused connection request ends the drain as a lost connection: a warning,
// the connection removed, and, in the game state or its join from the character selection unless
// the client itself was leaving, a message box and a return to the login screen. A logout removes
// the connection and leaves the rest of the channel unread; one the client did not ask for is a
// lost connection. A session the client ended to return to character selection is over for good
// only once the world server has answered: without a world connection, or with no answer (the game
// state still current) `vosk_core::limits::character_select_return_wait` after the session ended,
// it is a lost connection too. Main thread.

#include <cstddef>
#include <optional>

#include "engine/app/events.hpp"
#include "engine/app/state.hpp"
#include "engine/app/time.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/core/app_state.hpp"
#include "src/events/chatbox_event.hpp"
#include "src/events/client_entity_event.hpp"
#include "src/events/game_connection_event.hpp"
#include "src/events/load_zone_event.hpp"
#include "src/events/message_box_event.hpp"
#include "src/events/party_event.hpp"
#include "src/events/personal_store_event.hpp"
#include "src/events/player_command_event.hpp"
#include "src/events/quest_trigger_event.hpp"
#include "src/events/use_item_event.hpp"
#include "src/resources/client_entity_list.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/server_connection.hpp"

namespace vosk_client {

// Far more than a server sends in a frame's time in play; a flood takes frames of this many.
inline constexpr std::size_t game_messages_per_frame = 1000;

// A return to character selection whose game session has ended: since when (seconds of
// `Time::elapsed`) the world server's answer is awaited.
struct CharacterSelectReturn {
    std::optional<double> session_ended_at;
};

// The connection's channel is received from without marking the resource changed.
void game_connection_system(
    engine::Commands commands, engine::Persistent<CharacterSelectReturn> character_select_return,
    engine::MaybeWrite<GameConnection> game_connection, engine::MaybeRead<WorldConnection> world_connection,
    engine::Read<engine::Time> time, engine::Read<GameData> game_data,
    engine::Read<engine::Current<AppState>> app_state, engine::Write<engine::Pending<AppState>> next_app_state,
    engine::Write<ClientEntityList> client_entity_list, engine::EventOut<ChatboxEvent> chatbox_events,
    engine::EventOut<GameConnectionEvent> game_connection_events, engine::EventOut<LoadZoneEvent> load_zone_events,
    engine::EventOut<UseItemEvent> use_item_events, engine::EventOut<ClientEntityEvent> client_entity_events,
    engine::EventOut<PartyEvent> party_events, engine::EventOut<PersonalStoreEvent> personal_store_events,
    engine::EventOut<QuestTriggerEvent> quest_trigger_events, engine::EventOut<MessageBoxEvent> message_box_events,
    engine::EventOut<PlayerCommandEvent> player_command_events);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::game_connection_system)
