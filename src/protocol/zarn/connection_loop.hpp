#pragma once

// The connection task that the login, world and game clients share.
//
// How a client plugs in: it keeps its server address, its codec and its two channel ends, and its
// `run_connection` awaits `run_protocol_connection` with them and its `ProtocolTables`: the name
// and log target its lines carry, and its two translation steps, one `ClientMessage` to at most one
// packet and one received packet to at most one `ServerMessage`. The loop does the rest: the
// bounded TCP connect, the `Connection`, serving each turn both sides in the order its caller's
// `TurnOrder` picks (every whole frame the socket holds, decoded in wire order and handed to the
// game side as one batch; the messages waiting in the channel, each written before the next), a
// wait for the socket or the channel only when neither had anything, the log lines for
// undecodable, unhandled and unimplemented input (payload dumps redacted for the commands that
// carry a password or token), and the errors that end the task. Runs only on the network thread.
//
// A client derives from `TableProtocolClient`; its constructor takes (server address, codec keys,
// [packet codec seed,] server-message sender, client-message receiver) and builds its codec, as
// `network_thread_system` calls it; see `LoginClient`, `WorldClient` and `GameClient`.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>

#include "engine/tasks/channel.hpp"
#include "src/protocol/protocol_client.hpp"
#include "src/protocol/zarn/incoming_message.hpp"
#include "vosk-core/src/expected.hpp"
#include "vosk-game-common/src/messages/client_message.hpp"
#include "vosk-game-common/src/messages/server_message.hpp"
#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-common/src/packet_codec.hpp"

namespace vosk_client::protocol {

// A message the client does not send: logged at info level and dropped.
struct UnimplementedMessage {};
// A packet, no row (`UnimplementedMessage`), or a value its packet cannot carry (the error is
// logged without payload and the message dropped; the connection stays up).
using OutgoingPacket = std::variant<vosk_network_common::Packet, UnimplementedMessage, vosk_core::Error>;

struct ProtocolTables {
    // "LoginClient", as in "Unhandled LoginClient packet …".
    std::string_view client_name;
    std::string_view log_target;
    std::function<OutgoingPacket(const vosk_game_common::ClientMessage&)> translate_message;
    // A `PacketError` is logged as a warning and ends the task.
    std::function<vosk_network_common::PacketResult<IncomingMessage>(const vosk_network_common::Packet&)>
        translate_packet;
};

// The client's fields, moved into the task when it starts.
struct ConnectionEnds {
    asio::ip::tcp::endpoint server_address;
    std::unique_ptr<vosk_network_common::PacketCodec> packet_codec;
    engine::Receiver<vosk_game_common::ClientMessage> client_message_rx;
    engine::Sender<vosk_game_common::ServerMessage> server_message_tx;
};

// The longest a TCP connect may take before the task ends with an error. The connected loop has
// no time-outs.
inline constexpr std::chrono::seconds connect_timeout{10};

// Asked once a turn: true when the received frames are served before the waiting messages. Clients flip a
// fair coin (`random_turn_order`) so that neither side can starve the other; tests may fix it.
using TurnOrder = std::function<bool()>;
[[nodiscard]] TurnOrder random_turn_order();

// Never ends with success: a connect error, a `ConnectionError`, a `PacketError` or
// `ProtocolClientError::ClientInitiatedDisconnect` (when the game side closed its channel).
asio::awaitable<vosk_core::Result<void>> run_protocol_connection(ProtocolTables tables, ConnectionEnds ends,
                                                                 TurnOrder read_first);

// A client whose behaviour is all in its tables: it keeps its ends until its task runs them once.
class TableProtocolClient : public ProtocolClient {
public:
    asio::awaitable<vosk_core::Result<void>> run_connection() final;

protected:
    TableProtocolClient(ProtocolTables tables, ConnectionEnds ends, TurnOrder read_first = random_turn_order());

private:
    ProtocolTables tables_;
    ConnectionEnds ends_;
    TurnOrder read_first_;
};

// A packet's debug form for log lines, with the payload left out for commands that carry the
// password or a login token (`vosk_network_zarn::payload_is_secret`).
[[nodiscard]] std::string redacted_packet_debug(const vosk_network_common::Packet& packet);
// "[01, ff]", empty for those commands.
[[nodiscard]] std::string redacted_payload(const vosk_network_common::Packet& packet);

} // namespace vosk_client::protocol
