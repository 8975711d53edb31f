/*
 * Drains the world connection through a set of `handle` overloads, one picked per message by
 * `std::visit`, each answering with a `Step` that tells the loop whether to go on. State changes,
 * commands and world events are issued while draining, but requests for a game connection are held
 * back until the drain has shown that the connection survives. If it does not, the teardown is
 * issued after everything the messages caused, and so has the last word.
 */
#include "src/systems/login/world_connection_system.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "src/resources/auto_login.hpp"
#include "src/resources/character_list.hpp"
#include "vosk-core/src/log.hpp"
#include "vosk-network-common/src/connection.hpp"

namespace vosk_client {

namespace {

namespace sm = vosk_game_common::server_message;

// What a message does to the connection.
enum class Step : std::uint8_t { Continue, Ends, Unexpected };

// Lives for one run of the system, since it refers to that run's parameters. To support another
// message kind, add an overload: an exact overload is preferred to the template at the end, which
// otherwise takes the message and reports it as unexpected.
struct WorldMessageHandler {
    engine::Commands& commands;
    const Account& account;
    const ServerList* server_list;
    // The state as it was when the system started; a change requested by an earlier message of the
    // same drain does not show here.
    AppState app_state;
    engine::Write<engine::Pending<AppState>>& next_app_state;
    // Connections the messages ask for, opened only when the world connection outlives the drain:
    // a game session must not start after the world session that led to it has ended.
    std::vector<NetworkEvent> network_requests;
    engine::EventOut<WorldConnectionEvent>& events;

    // Each says whether the connection goes on after the message.
    Step handle(const sm::ConnectionRequestSuccess&) {
        next_app_state->set(AppState::GameCharacterSelect);
        return Step::Continue;
    }
    Step handle(const sm::ConnectionRequestError&) { return Step::Ends; }
    // A refused selection ends the session, unlike a refused creation or deletion, which is passed
    // on as an event while the connection goes on.
    Step handle(const sm::SelectCharacterError&) { return Step::Ends; }
    Step handle(const sm::CharacterList& message) {
        // A list that arrives on the character screen only replaces the stored one and does not
        // request the state again. If the acceptance and the list come in one drain, both request
        // the same state.
        if (app_state != AppState::GameCharacterSelect) {
            next_app_state->set(AppState::GameCharacterSelect);
        }
        commands.insert_resource(CharacterList{message.character_list});
        return Step::Continue;
    }
    Step handle(const sm::CreateCharacterSuccess& message) {
        events.send({WorldConnectionEvent::CharacterCreated{message.character_slot}});
        return Step::Continue;
    }
    Step handle(const sm::CreateCharacterError& message) {
        events.send({WorldConnectionEvent::CharacterCreateFailed{message.error}});
        return Step::Continue;
    }
    Step handle(const sm::DeleteCharacterStart& message) {
        events.send({WorldConnectionEvent::CharacterDeleteStart{message.name, message.delete_time}});
        return Step::Continue;
    }
    Step handle(const sm::DeleteCharacterCancel& message) {
        events.send({WorldConnectionEvent::CharacterDeleteCancel{message.name}});
        return Step::Continue;
    }
    Step handle(const sm::DeleteCharacterError& message) {
        events.send({WorldConnectionEvent::CharacterDeleteFailed{message.name}});
        return Step::Continue;
    }
    Step handle(const sm::SelectCharacterSuccess& message) {
        // The message brings the address, the codec seed and the token; the password comes from
        // the account.
        network_requests.push_back(NetworkEvent{NetworkEvent::ConnectGame{
            message.ip, message.port, message.packet_codec_seed, message.login_token, account.password}});
        return Step::Continue;
    }
    // The game session, if any, is over: its connection is closed rather than left to play on at
    // the login screen.
    Step handle(const sm::ReturnToCharacterSelect&) {
        commands.remove_resource<GameConnection>();
        // An old list would take the next login straight to server selection before it was
        // answered. The removal is queued, so `server_list` can still be read below.
        commands.remove_resource<ServerList>();
        // The account is copied because entering the login screen removes it. The character name
        // stays empty, as the player is going back to choose one.
        commands.insert_resource(AutoLogin{
            .username = account.username,
            .password = account.password,
            .server_id = server_list != nullptr ? server_list->selected_world_server_id : std::nullopt,
            .channel_id = server_list != nullptr ? server_list->selected_game_server_id : std::nullopt,
            .character_name = std::nullopt,
        });
        next_app_state->set(AppState::GameLogin);
        // The world connection is not closed here; `login_state_enter_system` drops it when the
        // login screen is entered.
        return Step::Continue;
    }
    // The world server sends no other kind: it is reported and skipped.
    template <class Other>
    Step handle(const Other& /*message*/) {
        return Step::Unexpected;
    }
};

// Receives and handles messages until the channel is empty; false when the connection ends.
bool drain(WorldMessageHandler& handler, WorldConnection& connection) {
    for (;;) {
        auto message = connection.server_message_rx.try_recv();
        if (!message) {
            // An empty channel is the normal way out and means the connection is alive; any other
            // receive error means it is lost.
            return message.error() == engine::TryRecvError::Empty;
        }
        const Step step = std::visit([&](const auto& m) { return handler.handle(m); }, message->value);
        if (step == Step::Unexpected) {
            vosk_core::logger(world_connection_log_target)
                .warn("Received unexpected world server message: {}", *message);
        } else if (step == Step::Ends) {
            // Messages queued behind this one stay unread, and the caller then removes the
            // connection with them.
            return false;
        }
    }
}

} // namespace

void world_connection_system(engine::Commands commands, engine::MaybeWrite<WorldConnection> world_connection,
                             engine::MaybeRead<Account> account, engine::MaybeRead<ServerList> server_list,
                             engine::Read<engine::Current<AppState>> app_state,
                             engine::Write<engine::Pending<AppState>> next_app_state,
                             engine::EventOut<NetworkEvent> network_events,
                             engine::EventOut<WorldConnectionEvent> world_connection_events,
                             engine::EventOut<MessageBoxEvent> message_box_events) {
    // Without an account nothing is received, so messages wait in the channel instead of being
    // lost.
    if (!world_connection || !account) {
        return;
    }
    // Initialised by position, so the order must match the fields of `WorldMessageHandler`; the
    // empty braces are the request list.
    WorldMessageHandler handler{commands,
                                *account,
                                server_list ? &*server_list : nullptr,
                                app_state->get(),
                                next_app_state,
                                {},
                                world_connection_events};
    // If a selected character and the loss of the connection come in the same drain, the result is
    // false and the request is dropped with the handler, so no game connection is asked for.
    if (drain(handler, world_connection.write_silently())) {
        for (NetworkEvent& request : handler.network_requests) {
            network_events.send(std::move(request));
        }
        return;
    }
    // `drain` returns only a bool, so a refusal and a closed channel are reported with the same
    // error.
    const auto error = vosk_network_common::ConnectionError::ConnectionLost;
    vosk_core::logger(world_connection_log_target).warn("World server connection error: {}", error);
    // Queued after the handlers' own commands, so an `AutoLogin` inserted by a return to character
    // selection in this same drain is removed again and cannot log in after the failure.
    commands.remove_resource<WorldConnection>();
    commands.remove_resource<LoginConnection>();
    commands.remove_resource<GameConnection>();
    commands.remove_resource<ServerList>();
    commands.remove_resource<AutoLogin>();
    commands.insert_resource(LoginState::Input);
    message_box_events.send(MessageBoxEvent{.message = fmt::format("World server error: {}", error), .modal = true});
    // Set last, to replace a character-select request that an earlier message may have made this
    // frame.
    next_app_state->set(AppState::GameLogin);
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::world_connection_system)
