/*
 * Sends connect requests through the system and checks what each leaves behind: message boxes,
 * logged errors, connection resources and clients on the network thread's channel. SystemTest
 * keeps the receiving end of that channel, so a client handed over stays queued until
 * clients_handed_over drains it. Refused requests must queue nothing, while accepted ones must
 * queue a client and insert the matching connection. The loop over failing hosts reuses one
 * fixture, so it restores the connections and clears the logs before each case.
 */
#include "src/systems/network_thread/network_thread_system.hpp"

#include <gtest/gtest.h>

#include "src/tests/protocol/network_test_support.hpp"

namespace vosk_client {
namespace {

using testing::NetworkApp;
using tcp = asio::ip::tcp;

// The network thread's channel is held by the test, so the clients the system hands over can be
// counted without running them.
struct SystemTest : ::testing::Test {
    // control has to stay declared above app: members are initialised in declaration order, and
    // app is built from control.first.
    SystemTest() : control(engine::channel<NetworkThreadMessage>()), app(control.first, testing::make_test_keys()) {}

    // Empties the channel without waiting, so a call counts only the clients queued since the
    // previous call. Messages of other kinds are taken off too and add nothing.
    std::size_t clients_handed_over() {
        std::size_t count = 0;
        while (auto message = control.second.try_recv()) {
            count += std::holds_alternative<NetworkThreadMessage::RunProtocolClient>(message->value) ? 1 : 0;
        }
        return count;
    }

    // These connections exist only to be found or missed afterwards: the far ends, such as
    // login_rx and login_server_tx, die when the function returns.
    void insert_connections() {
        auto [login_tx, login_rx] = engine::channel<vosk_game_common::ClientMessage>();
        auto [login_server_tx, login_server_rx] = engine::channel<vosk_game_common::ServerMessage>();
        app.insert_resource(LoginConnection(login_tx, std::move(login_server_rx), login_connection_request()));
        auto [world_tx, world_rx] = engine::channel<vosk_game_common::ClientMessage>();
        auto [world_server_tx, world_server_rx] = engine::channel<vosk_game_common::ServerMessage>();
        app.insert_resource(WorldConnection(world_tx, std::move(world_server_rx), connection_request(1, "pw")));
    }

    std::pair<engine::Sender<NetworkThreadMessage>, engine::Receiver<NetworkThreadMessage>> control;
    NetworkApp app;
};

TEST_F(SystemTest, unresolvable_hosts_show_a_message_box_per_kind_and_drop_the_previous_connection) {
    app.insert_resource(SocketAddrResolver{
        [](const std::string&, std::uint16_t) -> std::expected<std::vector<tcp::endpoint>, std::string> {
            return std::unexpected(std::string("Host not found"));
        }});
    struct Case {
        NetworkEvent event;
        std::string text;
        // A failed request takes the connection of the stage before with it: ConnectWorld loses
        // the login one and ConnectGame the world one, while ConnectLogin leaves both.
        bool login_kept;
        bool world_kept;
    };
    const Case cases[] = {
        {{NetworkEvent::ConnectLogin{"nowhere.invalid", 29000}},
         "Unable to connect to server: DNS resolution failed for nowhere.invalid:29000: Host not found",
         true,
         true},
        {{NetworkEvent::ConnectWorld{"nowhere.invalid", 29100, 1, 2, "pw"}},
         "Unable to connect to world server: DNS resolution failed for nowhere.invalid:29100: Host not found",
         false,
         true},
        {{NetworkEvent::ConnectGame{"nowhere.invalid", 29200, 1, 2, "pw"}},
         "Unable to connect to game server: DNS resolution failed for nowhere.invalid:29200: Host not found",
         true,
         false},
    };
    for (const auto& c : cases) {
        insert_connections();
        app.logs().clear();
        app.request({c.event});

        auto boxes = app.message_boxes();
        ASSERT_EQ(boxes.size(), 1u) << c.text;
        EXPECT_EQ(boxes[0].message, c.text);
        EXPECT_FALSE(boxes[0].ok_action.has_value());
        EXPECT_FALSE(boxes[0].cancel_action.has_value());
        // The cut falls at the first colon followed by a space, so the login case looks for "DNS
        // resolution failed for nowhere.invalid:29000: Host not found" in the log.
        EXPECT_EQ(app.logs().count(c.text.substr(c.text.find(": ") + 2), spdlog::level::err), 1u) << c.text;
        EXPECT_EQ(app.world().contains_resource<LoginConnection>(), c.login_kept) << c.text;
        EXPECT_EQ(app.world().contains_resource<WorldConnection>(), c.world_kept) << c.text;
        EXPECT_FALSE(app.world().contains_resource<GameConnection>()) << c.text;
        EXPECT_EQ(clients_handed_over(), 0u) << c.text;
    }
}

TEST_F(SystemTest, missing_codec_keys_fail_the_request_with_the_missing_table_named) {
    // An error stands where the codec keys belong, and its text must reach the box behind the
    // usual prefix.
    app.insert_resource(PacketCodecKeysResource{std::unexpected(vosk_core::Error("missing table [packet_codec]"))});
    app.request({NetworkEvent{NetworkEvent::ConnectLogin{"127.0.0.1", 29000}}});
    auto boxes = app.message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "Unable to connect to server: missing table [packet_codec]");
    EXPECT_FALSE(app.world().contains_resource<LoginConnection>());
    EXPECT_EQ(clients_handed_over(), 0u);
}

TEST_F(SystemTest, each_request_hands_a_client_over_and_inserts_its_connection_replacing_the_last) {
    app.request({NetworkEvent{NetworkEvent::ConnectLogin{"127.0.0.1", 29000}}});
    EXPECT_EQ(clients_handed_over(), 1u);
    ASSERT_TRUE(app.world().contains_resource<LoginConnection>());

    // Both requests queue a client, but the world holds one WorldConnection, so the second
    // replaces the first. The login client was drained above and is not part of the 2.
    app.request({NetworkEvent{NetworkEvent::ConnectWorld{"127.0.0.1", 29100, 5, 6, "pw"}},
                 NetworkEvent{NetworkEvent::ConnectWorld{"[::1]", 29101, 7, 8, "pw"}}});
    EXPECT_EQ(clients_handed_over(), 2u);
    EXPECT_TRUE(app.world().contains_resource<LoginConnection>());
    EXPECT_TRUE(app.world().contains_resource<WorldConnection>());
    EXPECT_TRUE(app.message_boxes().empty());
}

TEST_F(SystemTest, a_closed_network_thread_drops_the_client_and_its_channels) {
    // Assigning a new receiver destroys the old one, so the app's sender has nobody left to send
    // to.
    control.second = engine::channel<NetworkThreadMessage>().second; // the thread's end is gone
    app.request({NetworkEvent{NetworkEvent::ConnectLogin{"127.0.0.1", 29000}}});
    auto* connection = app.connection<LoginConnection>();
    ASSERT_NE(connection, nullptr);
    // The connection is still inserted, but the client that held its other end is gone, which the
    // receiver sees as a disconnect.
    EXPECT_TRUE(testing::disconnects(connection->server_message_rx));
}

} // namespace
} // namespace vosk_client
