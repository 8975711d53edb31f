// The connection loop's turn order: with a packet waiting on the socket and a message waiting to be
// written, the side the caller's `TurnOrder` picks is handled first, and writing first loses nothing
// that had already arrived.

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <gtest/gtest.h>

#include "src/protocol/zarn/connection_loop.hpp"
#include "src/protocol/zarn/login_client.hpp"
#include "src/tests/protocol/network_test_support.hpp"
#include "testing/servers/fake_server.hpp"
#include "vosk-network-zarn/src/packet_codec.hpp"
#include "vosk-network-zarn/src/packets/login_client_packets.hpp"
#include "vosk-network-zarn/src/packets/login_server_packets.hpp"

namespace vosk_client {
namespace {

namespace cm = vosk_game_common::client_message;
namespace lcp = vosk_network_zarn::login_client_packets;
namespace lsp = vosk_network_zarn::login_server_packets;
namespace sm = vosk_game_common::server_message;
using vosk_game_common::ClientMessage;
using vosk_game_common::ServerMessage;
using vosk_network_common::Packet;
using vosk_testing_servers::FakeServer;

// What the loop's two translation steps saw, in the order they ran.
class Handled {
public:
    void add(std::string side) {
        const std::scoped_lock lock(mutex_);
        order_.push_back(std::move(side));
    }
    std::vector<std::string> order() {
        const std::scoped_lock lock(mutex_);
        return order_;
    }
    // True once both sides were handled within the receive bound.
    bool wait_for_both() {
        const auto deadline = std::chrono::steady_clock::now() + testing::receive_bound;
        while (order().size() < 2 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return order().size() >= 2;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> order_;
};

protocol::ProtocolTables recording_tables(Handled& handled) {
    return protocol::ProtocolTables{
        "TestClient", "protocol-test",
        [&handled](const ClientMessage&) -> protocol::OutgoingPacket {
            handled.add("message");
            return lcp::PacketClientConnect{}.write();
        },
        [&handled](const Packet&) -> vosk_network_common::PacketResult<protocol::IncomingMessage> {
            handled.add("packet");
            return protocol::IncomingMessage{protocol::UnhandledPacket{}};
        }};
}

TEST(ConnectionLoopTurnOrder, the_side_the_turn_order_picks_goes_first_when_both_are_ready) {
    const auto keys = testing::make_test_keys();
    for (const bool read_first : {true, false}) {
        SCOPED_TRACE(read_first ? "packet read first" : "message written first");
        FakeServer server(keys, std::nullopt);
        auto [server_tx, server_rx] = engine::channel<ServerMessage>();
        auto [client_tx, client_rx] = engine::channel<ClientMessage>();
        ASSERT_TRUE(client_tx.send(ClientMessage{cm::ConnectionRequest{}}));

        // The first turn starts only once the server's packet is on its way, so both sides are
        // ready when the loop picks.
        std::promise<void> packet_sent;
        std::shared_future<void> sent = packet_sent.get_future().share();
        int turns = 0;
        protocol::TurnOrder order = [&turns, sent, read_first] {
            if (turns++ == 0) {
                sent.wait();
            }
            return read_first;
        };
        Handled handled;
        protocol::ConnectionEnds ends{asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), server.port()),
                                      vosk_network_zarn::PacketCodec::default_codec(keys), std::move(client_rx),
                                      std::move(server_tx)};
        asio::io_context runtime;
        std::optional<vosk_core::Result<void>> outcome;
        asio::co_spawn(runtime, protocol::run_protocol_connection(recording_tables(handled), std::move(ends), order),
                       [&](std::exception_ptr, vosk_core::Result<void> result) { outcome = std::move(result); });
        std::thread network([&] { runtime.run(); });

        auto session = server.accept();
        if (session) {
            EXPECT_TRUE(session->send(lsp::PacketConnectionReply{0, 1}.write()));
            std::this_thread::sleep_for(std::chrono::milliseconds(100)); // lets the frame reach the client
        }
        packet_sent.set_value();
        if (session) {
            EXPECT_TRUE(handled.wait_for_both());
            const auto written = session->receive();
            EXPECT_TRUE(written && written->command == lcp::PacketClientConnect::command);
        }
        { auto gone = std::move(client_tx); } // ends the task
        network.join();

        ASSERT_TRUE(session) << session.error();
        const std::vector<std::string> expected =
            read_first ? std::vector<std::string>{"packet", "message"} : std::vector<std::string>{"message", "packet"};
        EXPECT_EQ(handled.order(), expected);
        ASSERT_TRUE(outcome.has_value());
        EXPECT_FALSE(*outcome);
    }
}

// A server may answer and close at once; writes that then fail must not swallow the answer that
// arrived before the close.
TEST(ConnectionLoopTurnOrder, a_reply_that_came_before_the_close_is_delivered_though_the_writes_after_it_fail) {
    const auto keys = testing::make_test_keys();
    FakeServer server(keys, std::nullopt);
    auto [server_tx, server_rx] = engine::channel<ServerMessage>();
    auto [client_tx, client_rx] = engine::channel<ClientMessage>();
    ASSERT_TRUE(client_tx.send(ClientMessage{cm::ConnectionRequest{}}));
    for (std::uint32_t id = 0; id < 3; ++id) {
        ASSERT_TRUE(client_tx.send(ClientMessage{cm::GetChannelList{id}}));
    }

    // The first turn writes first, and only once the server has answered and closed.
    std::promise<void> closed;
    std::shared_future<void> done = closed.get_future().share();
    protocol::TurnOrder order = [done] {
        done.wait();
        return false;
    };
    protocol::ConnectionEnds ends{asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), server.port()),
                                  vosk_network_zarn::PacketCodec::default_codec(keys), std::move(client_rx),
                                  std::move(server_tx)};
    asio::io_context runtime;
    std::optional<vosk_core::Result<void>> outcome;
    asio::co_spawn(runtime, protocol::run_protocol_connection(login_client::tables(), std::move(ends), order),
                   [&](std::exception_ptr, vosk_core::Result<void> result) { outcome = std::move(result); });
    std::thread network([&] { runtime.run(); });

    auto session = server.accept();
    if (session) {
        EXPECT_TRUE(session->send(lsp::PacketConnectionReply{lsp::PacketConnectionReply::status_accepted, 77}.write()));
        session->close();
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // lets the frame and the close reach the client
    }
    closed.set_value();
    network.join();

    ASSERT_TRUE(session) << session.error();
    const auto reply = testing::receive(server_rx);
    ASSERT_TRUE(reply) << "the reply was lost";
    const auto* accepted = std::get_if<sm::ConnectionRequestSuccess>(&reply->value);
    ASSERT_NE(accepted, nullptr) << fmt::format("{}", *reply);
    EXPECT_EQ(accepted->packet_sequence_id, 77u);
    EXPECT_TRUE(testing::disconnects(server_rx));
    ASSERT_TRUE(outcome.has_value());
    ASSERT_FALSE(*outcome);
    EXPECT_EQ(outcome->error().message(), "connection lost");
}

} // namespace
} // namespace vosk_client
