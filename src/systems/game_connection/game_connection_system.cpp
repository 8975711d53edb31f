#include "src/systems/game_connection/game_connection_system.hpp"

#include <chrono>

#include <fmt/format.h>

#include "src/systems/game_connection/game_message_dispatch.hpp"
#include "vosk-core/src/limits.hpp"
#include "vosk-core/src/log.hpp"
#include "vosk-network-common/src/connection.hpp"

namespace vosk_client {
namespace {

// Receives and applies messages until the channel is empty, the drain ends or this frame's share
// is used up: a flood from the server is spread over frames instead of stopping them.
DrainStep drain(GameMessageContext& context, GameConnection& connection) {
    for (std::size_t applied = 0; applied < game_messages_per_frame; ++applied) {
        auto message = connection.server_message_rx.try_recv();
        if (!message) {
            return message.error() == engine::TryRecvError::Empty ? DrainStep::Continue : DrainStep::ConnectionLost;
        }
        if (const DrainStep step = dispatch_server_message(context, std::move(*message)); step != DrainStep::Continue) {
            return step;
        }
    }
    return DrainStep::Continue;
}

// The message box and the way back to the login screen of a session lost.
void show_connection_lost(engine::EventOut<MessageBoxEvent>& message_box_events,
                          engine::Write<engine::Pending<AppState>>& next_app_state) {
    message_box_events.send(MessageBoxEvent{
        .message = fmt::format("Game server error: {}", vosk_network_common::ConnectionError::ConnectionLost),
        .modal = true});
    next_app_state->set(AppState::GameLogin);
}

// In the game, or while the character selection waits for the game server's join, a connection
// that ends without the client asking for it takes the player back to the login screen with a
// message, instead of leaving a frozen world or a "Connecting" window that never closes.
void report_connection_lost(GameMessageContext& context, Leaving leaving) {
    const auto error = vosk_network_common::ConnectionError::ConnectionLost;
    vosk_core::logger(game_connection_log_target).warn("Game server connection error: {}", error);
    context.commands.remove_resource<GameConnection>();
    const bool playing = context.app_state == AppState::Game || context.app_state == AppState::GameCharacterSelect;
    if (playing && leaving == Leaving::No) {
        show_connection_lost(context.message_box_events, context.next_app_state);
    }
}

} // namespace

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
    engine::EventOut<PlayerCommandEvent> player_command_events) {
    if (!game_connection) {
        // The session ended for a return to character selection: the world server's answer leaves
        // the game state; without it the player would stay in a world no server plays.
        if (character_select_return->session_ended_at) {
            const std::chrono::duration<double> waited{time->elapsed() - *character_select_return->session_ended_at};
            if (app_state->get() != AppState::Game) {
                character_select_return->session_ended_at.reset();
            } else if (!world_connection || waited >= vosk_core::limits::character_select_return_wait) {
                character_select_return->session_ended_at.reset();
                show_connection_lost(message_box_events, next_app_state);
            }
        }
        return;
    }
    character_select_return->session_ended_at.reset();
    // Receiving changes nothing the rest of the game sees, so the resource is not marked changed.
    GameConnection& connection = game_connection.write_silently();
    GameMessageContext context{commands,
                               *game_data,
                               app_state->get(),
                               next_app_state,
                               client_entity_list,
                               chatbox_events,
                               game_connection_events,
                               load_zone_events,
                               use_item_events,
                               client_entity_events,
                               party_events,
                               personal_store_events,
                               quest_trigger_events,
                               message_box_events,
                               player_command_events};
    const DrainStep step = drain(context, connection);
    switch (step) {
    case DrainStep::Continue:
        return;
    case DrainStep::LoggedOut:
        // A logout the client did not ask for ends the session as a loss does.
        if (connection.leaving != Leaving::No) {
            commands.remove_resource<GameConnection>();
        } else {
            report_connection_lost(context, Leaving::No);
        }
        break;
    case DrainStep::ConnectionLost:
        report_connection_lost(context, connection.leaving);
        break;
    }
    if (connection.leaving == Leaving::CharacterSelect && app_state->get() == AppState::Game) {
        character_select_return->session_ended_at = time->elapsed();
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::game_connection_system)
