/*
 * Runs protocol clients as tasks on a network thread and checks how the tasks and the thread end.
 * The game side learns of an ended task through its channel: the client is destroyed together with
 * its server-message sender, and the receiver then reports a disconnect. Tasks end here through a
 * stop request, a dropped control channel or an error of their own. Stopping is tried both with a
 * task waiting on an open socket and with one whose connect is still pending.
 */
#include "src/resources/network_thread.hpp"

#include <chrono>
#include <thread>
#include <vector>

#include <asio.hpp>
#include <gtest/gtest.h>

#include "src/protocol/zarn/login_client.hpp"
#include "src/tests/protocol/network_test_support.hpp"
#include "testing/servers/fake_server.hpp"

namespace vosk_client {
namespace {

using testing::NetworkThreadRunner;
using vosk_game_common::ClientMessage;
using vosk_game_common::ServerMessage;

// A client that ends at once with an error, holding a server-message sender like a real one.
class FailingClient final : public ProtocolClient {
public:
    explicit FailingClient(engine::Sender<ServerMessage> tx) : tx_(std::move(tx)) {}
    asio::awaitable<vosk_core::Result<void>> run_connection() override {
        co_return std::unexpected(vosk_core::Error("refused"));
    }

private:
    // Nothing is sent through it. It is held so that the receiver disconnects when this client is
    // destroyed and not earlier.
    engine::Sender<ServerMessage> tx_;
};

// A login client connected to a fake server that accepts and then says nothing, so the task waits
// on its socket.
struct WaitingConnection {
    // The server is built before the client starts because the client needs its port.
    explicit WaitingConnection(NetworkThreadRunner& thread, const vosk_network_zarn::PacketCodecKeys& keys)
        : server(keys, std::nullopt) {
        auto [server_tx, server_rx] = engine::channel<ServerMessage>();
        auto [client_tx, client_rx] = engine::channel<ClientMessage>();
        thread.run(
            std::make_unique<LoginClient>(asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), server.port()),
                                          keys, std::move(server_tx), std::move(client_rx)));
        // Keeps the game side's channel ends alive after the constructor returns, so a later
        // disconnect comes from the client's end.
        connection.emplace(std::move(client_tx), std::move(server_rx), login_connection_request());
        auto accepted = server.accept();
        EXPECT_TRUE(accepted) << accepted.error();
        if (accepted) {
            session.emplace(std::move(*accepted));
            // Receiving the first packet proves that the client is past its connect and has begun
            // to talk. If accepting failed, session stays empty and the tests stop at their own
            // check of it.
            EXPECT_EQ(session->receive().value().command, 0x703);
        }
    }

    vosk_testing_servers::FakeServer server;
    std::optional<LoginConnection> connection;
    std::optional<vosk_testing_servers::FakeSession> session;
};

TEST(NetworkThread, exit_returns_while_tasks_wait_on_their_sockets_and_ends_them) {
    const auto keys = testing::make_test_keys();
    NetworkThreadRunner thread;
    WaitingConnection first(thread, keys);
    WaitingConnection second(thread, keys);
    ASSERT_TRUE(first.session && second.session);

    EXPECT_TRUE(thread.stop());
    // The receiver shows that the client was destroyed, and the fake server's session shows that
    // the socket was closed too.
    for (auto* waiting : {&first, &second}) {
        EXPECT_TRUE(testing::disconnects(waiting->connection->server_message_rx));
        EXPECT_TRUE(waiting->session->wait_for_close());
    }
}

TEST(NetworkThread, a_dropped_control_channel_ends_the_thread_and_its_tasks) {
    const auto keys = testing::make_test_keys();
    NetworkThreadRunner thread;
    WaitingConnection waiting(thread, keys);
    ASSERT_TRUE(waiting.session);

    // No stop request is sent here; losing the sender alone has to end the thread.
    EXPECT_TRUE(thread.drop_sender());
    EXPECT_TRUE(testing::disconnects(waiting.connection->server_message_rx));
}

TEST(NetworkThread, a_finished_task_drops_its_client_so_the_game_side_sees_the_loss) {
    NetworkThreadRunner thread;
    auto [tx, rx] = engine::channel<ServerMessage>();
    thread.run(std::make_unique<FailingClient>(std::move(tx)));
    EXPECT_TRUE(testing::disconnects(rx));
    // The thread goes on serving requests after a task ended.
    auto [tx2, rx2] = engine::channel<ServerMessage>();
    thread.run(std::make_unique<FailingClient>(std::move(tx2)));
    EXPECT_TRUE(testing::disconnects(rx2));
    EXPECT_TRUE(thread.stop());
}

TEST(NetworkThread, exit_returns_while_a_task_still_waits_for_its_connect) {
    // A listener whose accept queue is full drops further connection attempts, so a connect to it
    // stays pending.
    asio::io_context io;
    // Port 0 lets the system pick a free port, which local_endpoint() then reports. Nothing ever
    // accepts from this listener, so its queue stays occupied.
    asio::ip::tcp::acceptor acceptor(io, asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0), true);
    acceptor.listen(0);
    std::vector<asio::ip::tcp::socket> fillers;
    for (int i = 0; i < 2; ++i) {
        // Starting the connects is enough to fill the queue. The io context is never run, so the
        // empty handlers are not called.
        fillers.emplace_back(io).async_connect(acceptor.local_endpoint(), [](asio::error_code) {});
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    const auto keys = testing::make_test_keys();
    NetworkThreadRunner thread;
    auto [server_tx, server_rx] = engine::channel<ServerMessage>();
    auto [client_tx, client_rx] = engine::channel<ClientMessage>();
    thread.run(
        std::make_unique<LoginClient>(acceptor.local_endpoint(), keys, std::move(server_tx), std::move(client_rx)));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Empty means the channel is open with nothing in it, so the client still exists. A disconnect
    // here would mean the connect had already ended, and stopping would no longer be tested
    // against a pending one.
    const auto pending = server_rx.try_recv();
    ASSERT_FALSE(pending);
    ASSERT_EQ(pending.error(), engine::TryRecvError::Empty) << "the task is still connecting";

    const auto stopping = std::chrono::steady_clock::now();
    EXPECT_TRUE(thread.stop());
    // The limit tells a cancelled connect from one that was waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(2)) << "it waited for the connect";
    EXPECT_TRUE(testing::disconnects(server_rx));
}

} // namespace
} // namespace vosk_client
