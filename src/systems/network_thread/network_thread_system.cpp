/*
 * Turns connection events into running protocol clients plus the resources through which the game
 * talks to them. The system visits each event and overload resolution picks the `connect` for its
 * kind. That one gets keys and address from `find_target`, opens two channels, passes one end of
 * each to the client through `run` and stores the other ends in a connection resource. Nothing is
 * opened or inserted until both keys and address are known.
 */
#include "src/systems/network_thread/network_thread_system.hpp"

#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "src/protocol/zarn/game_client.hpp"
#include "src/protocol/zarn/login_client.hpp"
#include "src/protocol/zarn/world_client.hpp"
#include "src/resources/server_connection.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client {
namespace {

using vosk_game_common::ClientMessage;
using vosk_game_common::ServerMessage;

constexpr std::string_view log_target = "vosk_offline_client::systems::network_thread_system";

// Fails in two ways, with no resource at all or with a resource that holds a loading error; the
// latter is passed on so the user sees the real cause. On success the caller gets its own copy of
// the keys.
std::expected<vosk_network_zarn::PacketCodecKeys, vosk_core::Error>
codec_keys(const engine::MaybeRead<PacketCodecKeysResource>& keys) {
    if (!keys) {
        return std::unexpected(vosk_core::Error("no packet codec keys are loaded"));
    }
    if (!keys->keys) {
        return std::unexpected(keys->keys.error());
    }
    return *keys->keys;
}

// What every connection kind needs of the system's parameters.
struct ConnectContext {
    // All members are references to the system's parameters, so a context is valid just for the
    // run that built it.
    engine::Commands& commands;
    const NetworkThread& network_thread;
    engine::EventOut<MessageBoxEvent>& message_box_events;
    const engine::MaybeRead<PacketCodecKeysResource>& keys;
    const engine::MaybeRead<SocketAddrResolver>& resolver;
};

// The game side's ends of a new connection's two channels, and the client's ends.
struct Channels {
    // Channels are named by who speaks: server messages go from `server_tx` to `server_rx`, client
    // messages from `client_tx` to `client_rx`. The first two members stay with the game, the last
    // two go to the protocol client.
    engine::Sender<ClientMessage> client_tx;
    engine::Receiver<ServerMessage> server_rx;
    engine::Sender<ServerMessage> server_tx;
    engine::Receiver<ClientMessage> client_rx;
};

// The ends are moved into the struct in member order, which differs from the order in which the
// pairs are created; keep the two in step when changing either.
Channels open_channels() {
    auto [server_tx, server_rx] = engine::channel<ServerMessage>();
    auto [client_tx, client_rx] = engine::channel<ClientMessage>();
    return Channels{std::move(client_tx), std::move(server_rx), std::move(server_tx), std::move(client_rx)};
}

// Holds what all three client kinds need before they can be built.
struct Target {
    asio::ip::tcp::endpoint address;
    vosk_network_zarn::PacketCodecKeys codec;
};

// The codec keys and the server's address; on failure the error is logged and shown in a modal
// message box under `failure_text`, and nothing is returned.
std::optional<Target> find_target(ConnectContext& c, std::string_view failure_text, const std::string& ip,
                                  std::uint16_t port) {
    // Shared failure path for keys and address. `fmt::runtime` is needed because the format text
    // arrives as a parameter; it must contain one `{}`, which takes the error's full text.
    const auto fail = [&](const vosk_core::Error& error) {
        vosk_core::logger(log_target).error("{}", error);
        c.message_box_events.send(
            MessageBoxEvent{.message = fmt::format(fmt::runtime(failure_text), error.full_text()), .modal = true});
        return std::nullopt;
    };
    // Keys are checked first, so without them no name lookup is started.
    auto codec = codec_keys(c.keys);
    if (!codec) {
        return fail(codec.error());
    }
    const auto address =
        c.resolver ? resolve_socket_addr(ip, port, c.resolver->resolve) : resolve_socket_addr(ip, port);
    if (!address) {
        return fail(address.error());
    }
    return Target{*address, *codec};
}

// Takes ownership of the client and moves it into the message. The result of the send is dropped,
// so the caller inserts its connection resource either way; if the thread is gone, that connection
// has closed channels.
void run(ConnectContext& c, std::unique_ptr<ProtocolClient> client) {
    // A closed control channel drops the client, and its channels close with it.
    (void)c.network_thread.sender.send(
        NetworkThreadMessage{NetworkThreadMessage::RunProtocolClient{std::move(client)}});
}

// First step of the chain: on failure there is no earlier connection to take down, and the client
// is built without a codec seed.
void connect(ConnectContext& c, const NetworkEvent::ConnectLogin& e) {
    const auto target = find_target(c, "Unable to connect to server: {}", e.ip, e.port);
    if (!target) {
        return;
    }
    Channels ch = open_channels();
    run(c, std::make_unique<LoginClient>(target->address, target->codec, std::move(ch.server_tx),
                                         std::move(ch.client_rx)));
    c.commands.insert_resource(
        LoginConnection(std::move(ch.client_tx), std::move(ch.server_rx), login_connection_request()));
}

// A failed world connection also ends the login connection that led to it.
void connect(ConnectContext& c, const NetworkEvent::ConnectWorld& e) {
    const auto target = find_target(c, "Unable to connect to world server: {}", e.ip, e.port);
    if (!target) {
        c.commands.remove_resource<LoginConnection>();
        return;
    }
    Channels ch = open_channels();
    // The seed comes with the event, so this client can't be built from address and keys alone as
    // the login client is.
    run(c, std::make_unique<WorldClient>(target->address, target->codec, e.packet_codec_seed, std::move(ch.server_tx),
                                         std::move(ch.client_rx)));
    // Login token and password go into the request held by the connection resource; the protocol
    // client isn't given them.
    c.commands.insert_resource(WorldConnection(std::move(ch.client_tx), std::move(ch.server_rx),
                                               connection_request(e.login_token, e.password)));
}

// A failed game connection also ends the world connection that led to it.
void connect(ConnectContext& c, const NetworkEvent::ConnectGame& e) {
    const auto target = find_target(c, "Unable to connect to game server: {}", e.ip, e.port);
    if (!target) {
        c.commands.remove_resource<WorldConnection>();
        return;
    }
    Channels ch = open_channels();
    run(c, std::make_unique<GameClient>(target->address, target->codec, e.packet_codec_seed, std::move(ch.server_tx),
                                        std::move(ch.client_rx)));
    // The game's ends are moved here after the client took the others, so `ch` is spent once this
    // statement has run.
    c.commands.insert_resource(GameConnection(std::move(ch.client_tx), std::move(ch.server_rx),
                                              connection_request(e.login_token, e.password)));
}

} // namespace

void network_thread_system(engine::Commands commands, engine::Read<NetworkThread> network_thread,
                           engine::EventIn<NetworkEvent> network_events,
                           engine::EventOut<MessageBoxEvent> message_box_events,
                           engine::MaybeRead<PacketCodecKeysResource> keys,
                           engine::MaybeRead<SocketAddrResolver> resolver) {
    ConnectContext context{commands, *network_thread, message_box_events, keys, resolver};
    for (const NetworkEvent& event : network_events.read()) {
        // Each alternative of the event needs a matching `connect` overload, or this call doesn't
        // compile. A failed event just returns from its overload, and the loop goes on with the
        // next.
        std::visit([&](const auto& e) { connect(context, e); }, event.value);
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::network_thread_system)
