/*
 * Handles connection requests in a single loop, with the differences between login, world and game
 * chosen at compile time inside visitors. `describe` first reduces an event to the address and
 * error text all kinds share, then keys and address are gathered into one result with one failure
 * branch. Past that branch a second visit builds the matching client, hands it to the network
 * thread and inserts the connection resource holding the opposite channel ends.
 */
#include "src/systems/network_thread_system.hpp"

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

// A borrowed view of an event: `ip` points into it, so a request must not be kept after its event
// is gone. `failure_text` refers to string literals and has no such limit.
struct Request {
    std::string_view failure_text;
    const std::string* ip;
    std::uint16_t port;
};

// The login wording is the starting value and the other two kinds replace it. Every alternative of
// the event must have `ip` and `port` for this to compile.
Request describe(const NetworkEvent& event) {
    return std::visit(
        [](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            std::string_view text = "Unable to connect to server: {}";
            if constexpr (std::is_same_v<E, NetworkEvent::ConnectWorld>) {
                text = "Unable to connect to world server: {}";
            } else if constexpr (std::is_same_v<E, NetworkEvent::ConnectGame>) {
                text = "Unable to connect to game server: {}";
            }
            return Request{text, &e.ip, e.port};
        },
        event.value);
}

// Errors are flattened to strings here so that a key failure can be stored in the same result type
// as an address failure.
std::expected<vosk_network_zarn::PacketCodecKeys, std::string>
codec_keys(const engine::MaybeRead<PacketCodecKeysResource>& keys) {
    if (!keys) {
        return std::unexpected(std::string("no packet codec keys are loaded"));
    }
    if (!keys->keys) {
        return std::unexpected(keys->keys.error().full_text());
    }
    return *keys->keys;
}

} // namespace

void network_thread_system(engine::Commands commands, engine::Read<NetworkThread> network_thread,
                           engine::EventIn<NetworkEvent> network_events,
                           engine::EventOut<MessageBoxEvent> message_box_events,
                           engine::MaybeRead<PacketCodecKeysResource> keys,
                           engine::MaybeRead<SocketAddrResolver> resolver) {
    for (const NetworkEvent& event : network_events.read()) {
        const Request request = describe(event);
        auto codec = codec_keys(keys);
        // Starts out as an error on purpose. If the keys failed, it carries their message to the
        // shared check below and no lookup takes place; if they are present, the placeholder is
        // overwritten at once.
        std::expected<asio::ip::tcp::endpoint, std::string> address = std::unexpected(codec ? "" : codec.error());
        if (codec) {
            address = resolver ? resolve_socket_addr(*request.ip, request.port, resolver->resolve)
                               : resolve_socket_addr(*request.ip, request.port);
        }
        // Catches key and address failures alike, so after this block both `*codec` and `*address`
        // may be dereferenced.
        if (!address) {
            vosk_core::logger(log_target).error("{}", address.error());
            message_box_events.send(MessageBoxEvent{
                .message = fmt::format(fmt::runtime(request.failure_text), address.error()), .modal = true});
            // A failed step takes down the connection before it: world removes login, game removes
            // world. A failed login has no predecessor and removes nothing.
            if (std::holds_alternative<NetworkEvent::ConnectWorld>(event.value)) {
                commands.remove_resource<LoginConnection>();
            } else if (std::holds_alternative<NetworkEvent::ConnectGame>(event.value)) {
                commands.remove_resource<WorldConnection>();
            }
            // Leaves just this request; later events in the same batch are still tried.
            continue;
        }

        // Fresh channels for each request, so no messages are shared with an earlier connection.
        // The client gets `server_tx` and `client_rx`, the connection resource the other two.
        auto [server_tx, server_rx] = engine::channel<ServerMessage>();
        auto [client_tx, client_rx] = engine::channel<ClientMessage>();
        // One branch is compiled per event kind, so each channel end is moved exactly once
        // although the moves appear several times in the text.
        std::visit(
            [&](const auto& e) {
                using E = std::decay_t<decltype(e)>;
                std::unique_ptr<ProtocolClient> client;
                // Login is the one kind whose client takes no codec seed.
                if constexpr (std::is_same_v<E, NetworkEvent::ConnectLogin>) {
                    client =
                        std::make_unique<LoginClient>(*address, *codec, std::move(server_tx), std::move(client_rx));
                } else if constexpr (std::is_same_v<E, NetworkEvent::ConnectWorld>) {
                    client = std::make_unique<WorldClient>(*address, *codec, e.packet_codec_seed, std::move(server_tx),
                                                           std::move(client_rx));
                } else {
                    // This branch takes whatever is neither login nor world, so a new event kind
                    // with a seed would compile and be treated as a game connection. The same goes
                    // for the last branch below.
                    client = std::make_unique<GameClient>(*address, *codec, e.packet_codec_seed, std::move(server_tx),
                                                          std::move(client_rx));
                }
                // A closed control channel drops the client, and its channels close with it.
                (void)network_thread->sender.send(
                    NetworkThreadMessage{NetworkThreadMessage::RunProtocolClient{std::move(client)}});

                // Runs after the client was moved away, which is fine because it uses just the
                // game's ends. The login request needs no data from the event, while the other two
                // carry its login token and password.
                if constexpr (std::is_same_v<E, NetworkEvent::ConnectLogin>) {
                    commands.insert_resource(
                        LoginConnection(std::move(client_tx), std::move(server_rx), login_connection_request()));
                } else if constexpr (std::is_same_v<E, NetworkEvent::ConnectWorld>) {
                    commands.insert_resource(WorldConnection(std::move(client_tx), std::move(server_rx),
                                                             connection_request(e.login_token, e.password)));
                } else {
                    commands.insert_resource(GameConnection(std::move(client_tx), std::move(server_rx),
                                                            connection_request(e.login_token, e.password)));
                }
            },
            event.value);
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::network_thread_system)
