#include "src/systems/login/login_connection_system.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "src/resources/auto_login.hpp"
#include "vosk-core/src/log.hpp"
#include "vosk-network-common/src/connection.hpp"
#include "vosk-network-zarn/src/packets/login_client_packets.hpp"

namespace vosk_client {

namespace {

namespace cm = vosk_game_common::client_message;
namespace sm = vosk_game_common::server_message;

std::string connection_lost() {
    return fmt::format("{}", vosk_network_common::ConnectionError::ConnectionLost);
}

// What a message does to the connection: the error that ends it, if any; a kind the login server
// does not send is reported and skipped.
struct Outcome {
    std::optional<std::string> error;
    bool unexpected = false;
};

struct LoginMessageHandler {
    engine::Commands& commands;
    const Account* account;
    LoginConnection& connection;
    // Connections the messages ask for, opened only when no error ends the drain: a world session
    // must not start after the login that led to it has failed.
    std::vector<NetworkEvent> network_requests;

    void send(vosk_game_common::ClientMessage message) { (void)connection.client_message_tx.send(std::move(message)); }

    // Each returns the error that ends the connection, or none to carry on.
    Outcome handle(const sm::ConnectionRequestSuccess&) {
        if (account == nullptr) {
            return {connection_lost()};
        }
        // A name from a hand-made settings file may be longer than the request carries: the
        // connection could not send it and the login would wait for ever. No account has such a name.
        if (account->username.size() > vosk_network_zarn::login_client_packets::max_username_bytes) {
            return {fmt::format("{}", vosk_game_common::LoginError::InvalidAccount)};
        }
        send({cm::LoginRequest{account->username,
                               vosk_game_common::Password{vosk_game_common::Password::Plaintext{account->password}}}});
        return {};
    }
    Outcome handle(const sm::ConnectionRequestError&) { return {connection_lost()}; }
    Outcome handle(const sm::LoginSuccess& message) {
        ServerList list;
        for (const auto& [id, name] : message.server_list) {
            send({cm::GetChannelList{id}});
            list.world_servers.push_back(ServerListWorldServer{name, {}, id});
        }
        commands.insert_resource(std::move(list));
        return {};
    }
    Outcome handle(const sm::LoginError& message) { return {fmt::format("{}", message.error)}; }
    Outcome handle(const sm::ChannelList& message) {
        std::vector<ServerListGameServer> channels;
        for (const auto& [id, name] : message.channels) {
            channels.push_back(ServerListGameServer{name, id});
        }
        // The list of a server that was just listed is inserted with this frame's commands; a
        // channel list that arrives in the same frame is applied to it by a command queued after.
        commands.add([server_id = message.server_id, channels = std::move(channels)](engine::World& world) mutable {
            ServerList* list = world.resource_mut<ServerList>();
            if (list == nullptr) {
                return;
            }
            for (ServerListWorldServer& server : list->world_servers) {
                if (server.id == server_id) {
                    server.game_servers = std::move(channels);
                    return;
                }
            }
        });
        return {};
    }
    Outcome handle(const sm::JoinServerSuccess& message) {
        if (account == nullptr) {
            return {connection_lost()};
        }
        network_requests.push_back(NetworkEvent{NetworkEvent::ConnectWorld{
            message.ip, message.port, message.packet_codec_seed, message.login_token, account->password}});
        connection.handed_over = true;
        return {};
    }
    Outcome handle(const sm::JoinServerError& message) { return {fmt::format("{}", message.error)}; }
    // The login server sends no other kind: it is reported and skipped.
    template <class Other>
    Outcome handle(const Other& /*message*/) {
        return {.error = std::nullopt, .unexpected = true};
    }
};

// Receives and handles messages until the channel is empty; the error that ends the connection.
std::optional<std::string> drain(LoginMessageHandler& handler) {
    for (;;) {
        auto message = handler.connection.server_message_rx.try_recv();
        if (!message) {
            if (message.error() == engine::TryRecvError::Empty || handler.connection.handed_over) {
                return std::nullopt;
            }
            return connection_lost();
        }
        Outcome outcome = std::visit([&](const auto& m) { return handler.handle(m); }, message->value);
        if (outcome.unexpected) {
            vosk_core::logger(login_connection_log_target)
                .warn("Received unexpected login server message: {}", *message);
        } else if (outcome.error) {
            return std::move(outcome.error);
        }
    }
}

} // namespace

void login_connection_system(engine::Commands commands, engine::MaybeRead<Account> account,
                             engine::MaybeWrite<LoginConnection> login_connection,
                             engine::EventOut<NetworkEvent> network_events,
                             engine::EventOut<MessageBoxEvent> message_box_events) {
    if (!login_connection) {
        return;
    }
    LoginMessageHandler handler{commands, account ? &*account : nullptr, login_connection.write_silently(), {}};
    const std::optional<std::string> error = drain(handler);
    if (!error) {
        for (NetworkEvent& request : handler.network_requests) {
            network_events.send(std::move(request));
        }
        return;
    }
    vosk_core::logger(login_connection_log_target).warn("Login server connection error: {}", *error);
    message_box_events.send(MessageBoxEvent{.message = fmt::format("Login error: {}", *error), .modal = true});
    commands.remove_resource<LoginConnection>();
    commands.remove_resource<ServerList>();
    // An automatic login ends with its road; the form is the way back.
    commands.remove_resource<AutoLogin>();
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::login_connection_system)
