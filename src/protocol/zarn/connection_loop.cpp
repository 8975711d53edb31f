#include "src/protocol/zarn/connection_loop.hpp"

#include <exception>
#include <optional>
#include <random>

#include <asio.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/experimental/deferred.hpp>
#include <asio/experimental/parallel_group.hpp>

#include "src/components/thread_rng.hpp"
#include "src/protocol/async_receiver.hpp"
#include "src/protocol/protocol_client.hpp"
#include "vosk-core/src/log.hpp"
#include "vosk-network-common/src/connection.hpp"
#include "vosk-network-zarn/src/packets/secret_payloads.hpp"

// GCC 12 pairs the coroutine frames' class-specific operator new and delete wrongly when it
// inlines them (with the sanitizers on) and reports a mismatch that is not there.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace vosk_client::protocol {
namespace {

using vosk_game_common::ClientMessage;
using vosk_game_common::ServerMessage;
using vosk_network_common::Connection;
using vosk_network_common::ConnectionError;
using vosk_network_common::Packet;

constexpr auto use_tuple = asio::experimental::as_tuple(asio::use_awaitable);

using ReadResult = std::expected<Packet, ConnectionError>;
using ReceiveResult = std::expected<ClientMessage, ReceiveError>;

asio::awaitable<vosk_core::Result<asio::ip::tcp::socket>> connect(const asio::ip::tcp::endpoint& address) {
    using namespace asio::experimental::awaitable_operators;
    const auto executor = co_await asio::this_coro::executor;
    asio::ip::tcp::socket socket(executor);
    asio::steady_timer timer(executor, connect_timeout);
    auto outcome = co_await (socket.async_connect(address, use_tuple) || timer.async_wait(use_tuple));
    if (outcome.index() == 1) {
        co_return std::unexpected(vosk_core::Error(fmt::format(
            "connecting to {} timed out after {} s", address.address().to_string(), connect_timeout.count())));
    }
    const auto [ec] = std::get<0>(outcome);
    if (ec) {
        co_return std::unexpected(vosk_core::Error(ec.message()));
    }
    co_return std::move(socket);
}

// One turn's outcome of each wait; `nullopt` for a wait that was abandoned without a result.
struct Turn {
    std::optional<ReadResult> read;
    std::optional<ReceiveResult> receive;
    bool read_first = true; // which completed first
};

// Waits for whichever comes first; the other wait is abandoned, and what it still delivered while
// being abandoned is kept (a packet already taken from the stream, a message already taken from
// the channel).
asio::awaitable<Turn> wait_turn(Connection& connection, AsyncReceiver<ClientMessage>& receiver, bool start_with_read) {
    const auto executor = co_await asio::this_coro::executor;
    auto read_op = asio::co_spawn(executor, connection.read_packet(), asio::experimental::deferred);
    auto receive_op = asio::co_spawn(executor, receiver.receive(), asio::experimental::deferred);

    Turn turn;
    auto take = [&turn](std::size_t first_index, std::size_t read_index, std::exception_ptr read_error, ReadResult read,
                        std::exception_ptr receive_error, ReceiveResult received) {
        const bool read_won = first_index == read_index;
        turn.read_first = read_won;
        // An abandoned read reports the lost stream it was cut from: only the winner's loss is real.
        if (read_error) {
            if (read_won) {
                turn.read = std::unexpected(ConnectionError::ConnectionLost);
            }
        } else if (read_won || read.has_value() || read.error() != ConnectionError::ConnectionLost) {
            turn.read = std::move(read);
        }
        if (!receive_error && !(!received && received.error() == ReceiveError::Cancelled)) {
            turn.receive = std::move(received);
        }
    };

    if (start_with_read) {
        auto [order, read_error, read, receive_error, received] =
            co_await asio::experimental::make_parallel_group(std::move(read_op), std::move(receive_op))
                .async_wait(asio::experimental::wait_for_one(), asio::use_awaitable);
        take(order[0], 0, read_error, std::move(read), receive_error, std::move(received));
    } else {
        auto [order, receive_error, received, read_error, read] =
            co_await asio::experimental::make_parallel_group(std::move(receive_op), std::move(read_op))
                .async_wait(asio::experimental::wait_for_one(), asio::use_awaitable);
        take(order[0], 1, read_error, std::move(read), receive_error, std::move(received));
    }
    co_return turn;
}

class Loop {
public:
    Loop(ProtocolTables tables, ConnectionEnds& ends, Connection& connection)
        : tables_(std::move(tables)), ends_(ends), connection_(connection),
          log_(vosk_core::logger(tables_.log_target)) {}

    asio::awaitable<vosk_core::Result<void>> handle_message(ReceiveResult received) {
        if (!received) {
            co_return std::unexpected(vosk_core::Error(ProtocolClientError::ClientInitiatedDisconnect));
        }
        OutgoingPacket outgoing = tables_.translate_message(*received);
        if (std::holds_alternative<UnimplementedMessage>(outgoing)) {
            log_.info("Unimplemented {} ClientMessage {}", tables_.client_name, *received);
            co_return vosk_core::Result<void>{};
        }
        if (const auto* error = std::get_if<vosk_core::Error>(&outgoing)) {
            log_.warn("Dropped {} ClientMessage that does not fit its packet: {}", tables_.client_name, *error);
            co_return vosk_core::Result<void>{};
        }
        auto written = co_await connection_.write_packet(std::get<Packet>(outgoing));
        if (!written) {
            if (written.error() == ConnectionError::PacketTooLarge) {
                co_return vosk_core::Result<void>{}; // that one message is dropped (and logged)
            }
            co_return std::unexpected(vosk_core::Error(written.error()));
        }
        co_return vosk_core::Result<void>{};
    }

    vosk_core::Result<void> handle_packet(ReadResult read) {
        if (!read) {
            return std::unexpected(vosk_core::Error(read.error()));
        }
        const Packet& packet = *read;
        auto incoming = tables_.translate_packet(packet);
        if (!incoming) {
            log_.warn("Error {} handling packet [{:03X}] {}", incoming.error(), packet.command,
                      redacted_payload(packet));
            return std::unexpected(vosk_core::Error(incoming.error()));
        }
        if (std::holds_alternative<UnhandledPacket>(*incoming)) {
            log_.info("Unhandled {} packet {}", tables_.client_name, redacted_packet_debug(packet));
        } else if (auto* message = std::get_if<ServerMessage>(&*incoming)) {
            (void)ends_.server_message_tx.send(std::move(*message)); // a gone receiver drops it
        }
        return {};
    }

private:
    ProtocolTables tables_;
    ConnectionEnds& ends_;
    Connection& connection_;
    spdlog::logger& log_;
};

} // namespace

std::string redacted_payload(const Packet& packet) {
    return vosk_network_common::format_payload(
        vosk_network_zarn::payload_is_secret(packet.command) ? vosk_network_common::PacketBytes() : packet.payload());
}

std::string redacted_packet_debug(const Packet& packet) {
    return fmt::format("Packet {{ command: {:03X}, data: {} }}", packet.command, redacted_payload(packet));
}

TurnOrder random_turn_order() {
    return [] { return std::bernoulli_distribution(0.5)(thread_rng()); };
}

TableProtocolClient::TableProtocolClient(ProtocolTables tables, ConnectionEnds ends, TurnOrder read_first)
    : tables_(std::move(tables)), ends_(std::move(ends)), read_first_(std::move(read_first)) {}

asio::awaitable<vosk_core::Result<void>> TableProtocolClient::run_connection() {
    return run_protocol_connection(std::move(tables_), std::move(ends_), std::move(read_first_));
}

asio::awaitable<vosk_core::Result<void>> run_protocol_connection(ProtocolTables tables, ConnectionEnds ends,
                                                                 TurnOrder read_first) {
    AsyncReceiver<ClientMessage> receiver(std::move(ends.client_message_rx));
    auto socket = co_await connect(ends.server_address);
    if (!socket) {
        co_return std::unexpected(std::move(socket.error()));
    }
    Connection connection(std::move(*socket), std::move(ends.packet_codec), vosk_network_zarn::payload_is_secret);
    Loop loop(std::move(tables), ends, connection);
    for (;;) {
        Turn turn = co_await wait_turn(connection, receiver, read_first());
        for (int step = 0; step < 2; ++step) {
            const bool read_now = (step == 0) == turn.read_first;
            if (read_now && turn.read) {
                auto handled = loop.handle_packet(std::move(*turn.read));
                if (!handled) {
                    co_return handled;
                }
            }
            if (!read_now && turn.receive) {
                auto handled = co_await loop.handle_message(std::move(*turn.receive));
                if (!handled) {
                    co_return handled;
                }
            }
        }
    }
}

} // namespace vosk_client::protocol
