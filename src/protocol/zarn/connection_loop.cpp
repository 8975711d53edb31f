#include "src/protocol/zarn/connection_loop.hpp"

#include <random>
#include <vector>

#include <asio.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/experimental/awaitable_operators.hpp>

#include "src/components/thread_rng.hpp"
#include "src/protocol/async_receiver.hpp"
#include "src/protocol/protocol_client.hpp"
#include "vosk-core/src/log.hpp"
#include "vosk-core/src/overloaded.hpp"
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

// Messages written in one turn at most, so that a game side that keeps sending cannot keep the
// loop from reading.
constexpr std::size_t messages_per_turn = 64;

// One turn serves both sides, in the order its `TurnOrder` picks: every whole frame that is buffered
// or on the socket, decoded and handed over as one batch, and the messages waiting in the channel.
// Only when neither side had anything does the loop wait, for the socket, until a send to the
// channel interrupts that wait.
class Loop {
public:
    Loop(ProtocolTables tables, ConnectionEnds& ends, Connection& connection, AsyncReceiver<ClientMessage>& receiver)
        : tables_(std::move(tables)), ends_(ends), connection_(connection), receiver_(receiver),
          log_(vosk_core::logger(tables_.log_target)) {}
    ~Loop() { receiver_.on_notify({}); }
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    // Whether anything was written; an error ends the task.
    asio::awaitable<vosk_core::Result<bool>> serve_messages() {
        bool served = false;
        for (std::size_t n = 0; n < messages_per_turn; ++n) {
            auto received = receiver_.try_receive();
            if (!received) {
                if (received.error() == engine::TryRecvError::Disconnected) {
                    co_return std::unexpected(vosk_core::Error(ProtocolClientError::ClientInitiatedDisconnect));
                }
                break;
            }
            served = true;
            auto handled = co_await handle_message(std::move(*received));
            if (!handled) {
                co_return std::unexpected(std::move(handled.error()));
            }
        }
        co_return served;
    }

    // Whether any frame arrived. The messages of the frames before a failure are handed over before
    // the failure ends the task.
    vosk_core::Result<bool> serve_packets() {
        bool served = false;
        auto result = take_packets(served);
        if (!batch_.empty()) {
            (void)ends_.server_message_tx.send_all(batch_); // a gone receiver drops them
        }
        if (!result) {
            return std::unexpected(std::move(result.error()));
        }
        return served;
    }

    // Waits for the socket, or for a send to the channel that came since the last poll.
    asio::awaitable<void> wait() {
        if (receiver_.take_pending()) {
            co_return;
        }
        waiting_ = true;
        co_await connection_.wait_readable();
        waiting_ = false;
    }

    // A notification of the channel while the loop waits for the socket ends that wait.
    void interrupt_waits() {
        receiver_.on_notify([this] {
            if (waiting_) {
                connection_.interrupt_wait();
            }
        });
    }

private:
    vosk_core::Result<void> take_packets(bool& served) {
        for (bool read = false;; read = true) {
            while (auto packet = connection_.next_buffered_packet()) {
                served = true;
                if (!*packet) {
                    return std::unexpected(vosk_core::Error(packet->error()));
                }
                VOSK_CHECK(handle_packet(**packet));
            }
            if (read) {
                return {};
            }
            auto received = connection_.read_available();
            if (!received) {
                return std::unexpected(vosk_core::Error(received.error()));
            }
            if (*received == 0) {
                return {};
            }
        }
    }

    asio::awaitable<vosk_core::Result<void>> handle_message(ClientMessage message) {
        OutgoingPacket outgoing = tables_.translate_message(message);
        if (std::holds_alternative<UnimplementedMessage>(outgoing)) {
            log_.info("Unimplemented {} ClientMessage {}", tables_.client_name, message);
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
            // A server that closed after its last frames has those frames waiting on the socket;
            // they are handed over before the loss ends the task, as a read would have.
            (void)serve_packets();
            co_return std::unexpected(vosk_core::Error(written.error()));
        }
        co_return vosk_core::Result<void>{};
    }

    vosk_core::Result<void> handle_packet(const Packet& packet) {
        auto incoming = tables_.translate_packet(packet);
        if (!incoming) {
            log_.warn("Error {} handling packet [{:03X}] {}", incoming.error(), packet.command,
                      redacted_payload(packet));
            return std::unexpected(vosk_core::Error(incoming.error()));
        }
        std::visit(vosk_core::Overloaded{
                       [&](const UnhandledPacket&) {
                           log_.info("Unhandled {} packet {}", tables_.client_name, redacted_packet_debug(packet));
                       },
                       [&](ServerMessage& message) { batch_.push_back(std::move(message)); },
                       [](const NoMessage&) {},
                   },
                   *incoming);
        return {};
    }

    ProtocolTables tables_;
    ConnectionEnds& ends_;
    Connection& connection_;
    AsyncReceiver<ClientMessage>& receiver_;
    spdlog::logger& log_;
    std::vector<ServerMessage> batch_;
    bool waiting_ = false;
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
    Loop loop(std::move(tables), ends, connection, receiver);
    co_await receiver.bind();
    loop.interrupt_waits();
    for (;;) {
        const bool packets_first = read_first();
        bool served = false;
        for (int step = 0; step < 2; ++step) {
            if ((step == 0) == packets_first) {
                auto packets = loop.serve_packets();
                if (!packets) {
                    co_return std::unexpected(std::move(packets.error()));
                }
                served = served || *packets;
            } else {
                auto messages = co_await loop.serve_messages();
                if (!messages) {
                    co_return std::unexpected(std::move(messages.error()));
                }
                served = served || *messages;
            }
        }
        if (!served) {
            co_await loop.wait();
        }
    }
}

} // namespace vosk_client::protocol
