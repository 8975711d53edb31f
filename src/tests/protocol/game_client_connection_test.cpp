// The game client end to end: the network thread system opens the game connection, the network
// thread runs it, and a scripted fake game server on 127.0.0.1 answers.

#include <thread>

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <gtest/gtest.h>

#include "src/protocol/zarn/game_client.hpp"
#include "src/tests/protocol/network_test_support.hpp"
#include "testing/servers/fake_game_server.hpp"
#include "vosk-core/src/log.hpp"
#include "vosk-network-zarn/src/packets/game_client_packets.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets.hpp"

namespace vosk_client {
namespace {

namespace cm = vosk_game_common::client_message;
namespace sm = vosk_game_common::server_message;
namespace zarn = vosk_network_zarn;
using testing::receive;
using vosk_game_common::ClientMessage;
using vosk_game_common::Password;
using vosk_game_common::ServerMessage;
using vosk_network_common::Packet;
using vosk_testing_servers::Expect;
using vosk_testing_servers::FakeServer;
using vosk_testing_servers::FakeSession;
using vosk_testing_servers::Reply;
using vosk_testing_servers::ScriptStep;

// Most tests start from the fixture: open() raises a connect event and takes the server's side of
// the new session, and open_accepted() carries on through the connection handshake. The test then
// plays server frames into that session and reads the decoded messages from
// connection().server_message_rx. Requests travel the other way through send() and are checked as
// packets by script(). Log lines gather in the fixture's app, so one test sees the lines of all
// the connections it opened. The last test leaves the fixture out and runs a GameClient coroutine
// on its own io_context, which lets it look at the task's result.
constexpr std::uint32_t game_login_token = 0x0BADF00D;
// Goes to both the fake server and the connect event, so the two ends start from the same seed.
constexpr std::uint32_t game_seed = 0x600DCAFE;
constexpr std::size_t player_entity = 0x20;
constexpr const char* game_account_password = "correct-horse-battery";

// The kind name of a message ("CharacterData"), or "none" when nothing came.
std::string kind(const std::optional<ServerMessage>& message) {
    // An absent message becomes a name too, so a comparison of kinds fails with readable text
    // instead of dereferencing an empty optional.
    if (!message) {
        return "none";
    }
    const auto text = fmt::format("{}", *message);
    // Cuts at the first space or brace, so "JoinZone { ... }" gives "JoinZone". With neither
    // present, find_first_of returns npos and the whole text is kept.
    return text.substr(0, text.find_first_of(" {"));
}

// Members are built in declaration order, and the initialisers rely on it: app needs the sender
// inside thread, and both app and server need keys. Destruction runs backwards, so app goes before
// the thread runner whose sender it was given.
struct GameConnectionTest : ::testing::Test {
    GameConnectionTest() : keys(testing::make_test_keys()), app(*thread.sender, keys), server(keys, game_seed) {}

    // A game connection that has connected; the connection request is not yet answered.
    FakeSession open() {
        // The event has to come before accept(), because it is what makes the client connect. It
        // also leads to the connection request being sent: no test here sends a ConnectionRequest
        // of its own, yet the scripts expect that packet first.
        app.request({NetworkEvent{NetworkEvent::ConnectGame{"127.0.0.1", server.port(), game_seed, game_login_token,
                                                            game_account_password}}});
        auto session = server.accept();
        EXPECT_TRUE(session) << session.error();
        return std::move(session.value());
    }

    // A game connection whose connection request was accepted.
    FakeSession open_accepted() {
        FakeSession session = open();
        script(session, {Expect{zarn::game_client_packets::PacketClientConnectRequest::command},
                         Reply{zarn::game_server_packets::PacketConnectionReply{0, 1, 0}.write()}});
        // Takes the success message off the channel, so the next receive in a test sees what that
        // test caused.
        EXPECT_EQ(kind(receive(connection().server_message_rx)), "ConnectionRequestSuccess");
        return session;
    }

    // The span points into the initializer list's backing array, which lives until the call to
    // script() is over, so it must not be kept beyond run_script. A failed step is reported with
    // EXPECT, and the calling test goes on.
    void script(FakeSession& session, std::initializer_list<ScriptStep> steps) {
        auto ran = vosk_testing_servers::run_script(session, std::span(steps.begin(), steps.size()));
        EXPECT_TRUE(ran) << ran.error();
    }

    // The channel's result is dropped. A request that was not queued shows up later, as a packet
    // the script waits for in vain.
    void send(ClientMessage message) { (void)connection().client_message_tx.send(std::move(message)); }
    // Looks the resource up on each call instead of keeping a reference, so a test that opens
    // several connections in turn reads from the current one. The resource must exist, so this
    // must not be called once a test has removed it.
    GameConnection& connection() { return *app.connection<GameConnection>(); }

    testing::NetworkThreadRunner thread;
    vosk_network_zarn::PacketCodecKeys keys;
    testing::NetworkApp app;
    FakeServer server;
};

TEST_F(GameConnectionTest, connects_with_the_seed_joins_the_zone_and_delivers_the_join_in_wire_order) {
    // Trace level on the packet log gives the search for secrets at the end of the test something
    // to look through. The last line of the test sets the level to info again for the tests that
    // follow.
    vosk_core::set_log_level("packets", spdlog::level::trace);
    FakeSession session = open();
    // Queued before the server has answered the connection request, so the script also checks that
    // the join goes out after that request.
    send({cm::JoinZoneRequest{}});
    const auto join = vosk_testing_servers::sample_game_join(player_entity);
    auto steps = vosk_testing_servers::join_script(join);
    // The connection request carries the token and the password's digest.
    std::get<Expect>(steps.front()).check = [](const Packet& p) -> std::optional<std::string> {
        auto request = zarn::game_client_packets::PacketClientConnectRequest::read(p);
        const Password account{Password::Plaintext{game_account_password}};
        // The failed read is tested first, since the fields can be used only when the packet was
        // decoded. Returning a text fails the script step, and returning nullopt passes it.
        if (!request || request->login_token != game_login_token || request->password_md5 != account.to_md5()) {
            return "wrong connection request";
        }
        return std::nullopt;
    };
    auto ran = vosk_testing_servers::run_script(session, steps);
    ASSERT_TRUE(ran) << ran.error();

    const std::vector<std::string> expected = {"ConnectionRequestSuccess", "CharacterData",      "CharacterDataItems",
                                               "CharacterDataQuest",       "JoinZone",           "SpawnEntityNpc",
                                               "SpawnEntityMonster",       "SpawnEntityItemDrop"};
    std::vector<std::optional<ServerMessage>> received;
    std::vector<std::string> kinds;
    // Reads as many messages as are expected. One that does not come is recorded as "none", so the
    // comparison below shows the whole sequence and where it broke off.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        received.push_back(receive(connection().server_message_rx));
        kinds.push_back(kind(received.back()));
    }
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(std::get<sm::ConnectionRequestSuccess>(received[0]->value).packet_sequence_id, join.packet_sequence_id);
    EXPECT_EQ(std::get<sm::CharacterData>(received[1]->value).data->character_info.name, "Tester");
    // Index 4 is the place of JoinZone in the expected list. The entity id must be the one given
    // to sample_game_join.
    EXPECT_EQ(std::get<sm::JoinZone>(received[4]->value).entity_id.value, player_entity);

    // Neither the password nor the login token reaches a log line.
    for (const auto& line : app.logs().lines()) {
        // The token is searched for in each form a log line might print: decimal 195948557, hex
        // "badf00d", and its four bytes in little-endian order as a packet dump would list them.
        // The hex text has no leading zero, so it also matches inside "0badf00d".
        for (const std::string& secret : {std::string(game_account_password), fmt::format("{}", game_login_token),
                                          fmt::format("{:x}", game_login_token), std::string("0d, f0, ad, 0b")}) {
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
        }
    }
    vosk_core::set_log_level("packets", spdlog::level::info);
}

TEST_F(GameConnectionTest, a_broken_game_server_ends_the_connection) {
    // A valid packet for the cases where the framing is at fault and not the content.
    zarn::PacketServerSpawnEntityMonster monster;
    monster.entity_id = vosk_game_common::ClientEntityId{5};
    struct Case {
        std::string name;
        std::function<void(FakeSession&)> break_it;
    };
    const Case cases[] = {
        {"malformed NPC spawn",
         [](FakeSession& s) {
             (void)s.send(Packet::with_data(0x791, {0, 0, 1, 0}));
         }},
        {"closed mid-frame", [&](FakeSession& s) { (void)s.send_cut_and_close(monster.write(), 9); }},
        {"wrong checksum", [&](FakeSession& s) { (void)s.send_with_bad_checksum(monster.write()); }},
    };
    // Each case needs a fresh connection because the one before it has been ended. The fixture's
    // server and app are reused.
    for (const auto& c : cases) {
        FakeSession session = open_accepted();
        c.break_it(session);
        EXPECT_TRUE(testing::disconnects(connection().server_message_rx)) << c.name;
    }
    // The log covers all three connections, so a count of one ties this warning to the malformed
    // spawn alone. Command and payload are printed in hex.
    EXPECT_EQ(app.logs().count("Error invalid packet handling packet [791] [00, 00, 01, 00]", spdlog::level::warn), 1u);
}

TEST_F(GameConnectionTest, a_burst_of_frames_arrives_in_wire_order_before_the_bad_frame_that_ends_it) {
    FakeSession session = open_accepted();
    const auto frames = vosk_testing_servers::mixed_entity_frames(3000); // spawn, move, damage, …
    std::vector<std::uint8_t> stream;
    for (const auto& frame : frames) {
        // Each frame is scrambled in the order it is sent, then appended, so that one raw write
        // carries the whole burst.
        const auto bytes = session.scramble(frame);
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    }
    // Scrambled like the rest, so it arrives as a proper frame and is refused for its payload.
    const auto bad = session.scramble(Packet::with_data(0x791, {0, 0, 1, 0}));
    stream.insert(stream.end(), bad.begin(), bad.end());
    ASSERT_TRUE(session.send_raw(stream));

    const std::string kinds[] = {"SpawnEntityMonster", "MoveEntity", "DamageEntity"};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto message = receive(connection().server_message_rx);
        // The frames repeat in threes: 0 is a spawn, 1 a move, 2 a damage, 3 a spawn again. ASSERT
        // stops at the first mismatch, since after one lost frame the later ones would fail as
        // well.
        ASSERT_EQ(kind(message), kinds[i % 3]) << "frame " << i;
    }
    // Checked after all 3000 messages were taken: the error must not discard what was decoded
    // before it.
    EXPECT_TRUE(testing::disconnects(connection().server_message_rx));
}

TEST_F(GameConnectionTest,
       requests_that_cannot_be_sent_are_dropped_and_unknown_packets_skipped_while_the_connection_goes_on) {
    FakeSession session = open_accepted();
    // Slot 300 does not fit the packet's slot field, so translation gives an error, which is
    // logged as a warning.
    send({cm::SetHotbarSlot{300, std::nullopt}});
    // The game connection has no packet for a login request. The password is included so the log
    // check at the end has something to find if it leaked.
    send({cm::LoginRequest{"alice", Password{Password::Plaintext{game_account_password}}}});
    send({cm::Logout{}});
    // The next packet on the wire is the logout: the other two wrote nothing.
    script(session, {Expect{zarn::PacketClientLogoutRequest::command},
                     Reply{Packet::with_data(0x711, {0x0D, 0xF0, 0xAD, 0x0B, 1, 2})},
                     Reply{Packet::with_data(0x7FF, {7})}, Reply{Packet::with_data(0x707, {0, 0})}});
    // The replies 0x711 and 0x7FF produce no message, so the first one received comes from 0x707.
    EXPECT_EQ(kind(receive(connection().server_message_rx)), "LogoutSuccess");

    const auto& logs = app.logs();
    EXPECT_EQ(logs.count("value out of bounds for field PacketClientSetHotbarSlot.slot_index", spdlog::level::warn),
              1u);
    EXPECT_EQ(logs.count("Unimplemented GameClient ClientMessage LoginRequest", spdlog::level::info), 1u);
    // The 0x711 reply began with the login token's bytes, and the log must show its data as empty.
    // The 0x7FF line below keeps its payload, so data is not blanked for every unhandled packet.
    EXPECT_EQ(logs.count("Unhandled GameClient packet Packet { command: 711, data: [] }", spdlog::level::info), 1u);
    EXPECT_EQ(logs.count("Unhandled GameClient packet Packet { command: 7FF, data: [07] }", spdlog::level::info), 1u);
    for (const auto& line : logs.lines()) {
        EXPECT_EQ(line.text.find(game_account_password), std::string::npos) << line.text;
    }
}

TEST_F(GameConnectionTest, a_frame_that_stalls_part_way_holds_back_neither_requests_nor_the_frames_after_it) {
    FakeSession session = open_accepted();
    const auto frames = vosk_testing_servers::mixed_entity_frames(2);
    std::vector<std::uint8_t> stream;
    for (const auto& frame : frames) {
        const auto bytes = session.scramble(frame);
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    }
    // Cut inside the first head, then inside the first payload; the server stalls at each cut.
    const std::size_t cuts[] = {0, 3, 9, stream.size()};
    // Four cuts make three pieces: bytes 0 to 2, 3 to 8, and 9 to the end.
    for (std::size_t i = 0; i + 1 < std::size(cuts); ++i) {
        ASSERT_TRUE(session.send_raw(std::span(stream).subspan(cuts[i], cuts[i + 1] - cuts[i])));
        // True for the first two pieces, after which a frame is still incomplete. The last piece
        // completes the stream, so there is no stall to check.
        if (i + 2 < std::size(cuts)) {
            // Gives a wrongly delivered message time to appear before the channel is checked to be
            // empty.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_FALSE(connection().server_message_rx.try_recv()) << "cut " << i;
            send({cm::Logout{}});
            // The logout must reach the server while the client still holds part of a frame, which
            // shows that a pending read does not block writes.
            script(session, {Expect{zarn::PacketClientLogoutRequest::command}});
        }
    }
    EXPECT_EQ(kind(receive(connection().server_message_rx)), "SpawnEntityMonster");
    EXPECT_EQ(kind(receive(connection().server_message_rx)), "MoveEntity");
}

TEST_F(GameConnectionTest, dropping_the_game_connection_ends_the_task_as_a_client_initiated_disconnect) {
    FakeSession session = open_accepted();
    auto removed = app.world().remove_resource<GameConnection>();
    ASSERT_TRUE(removed);
    // Destroys the connection taken out of the world, and its channel ends with it. Until this
    // line the optional still keeps them alive.
    removed.reset();
    EXPECT_TRUE(session.wait_for_close());
}

TEST(GameClientTask, a_closed_request_channel_ends_the_task_with_client_initiated_disconnect) {
    const auto keys = testing::make_test_keys();
    FakeServer server(keys, game_seed);
    auto [server_tx, server_rx] = engine::channel<ServerMessage>();
    auto [client_tx, client_rx] = engine::channel<ClientMessage>();
    auto address = asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), server.port());
    // Declared before the io_context and still in scope at the join, so the client outlives the
    // coroutine started from it.
    GameClient client(address, keys, game_seed, std::move(server_tx), std::move(client_rx));

    asio::io_context runtime;
    std::optional<vosk_core::Result<void>> outcome;
    asio::co_spawn(runtime, client.run_connection(),
                   [&](std::exception_ptr, vosk_core::Result<void> result) { outcome = std::move(result); });
    std::thread network([&] { runtime.run(); });
    auto session = server.accept();
    ASSERT_TRUE(session) << session.error();
    // The game side lets go of its end of the request channel.
    { auto gone = std::move(client_tx); }
    // run() returns when the task has finished and no work is left. Joining first makes it valid
    // to read outcome here without a lock, as the network thread wrote it.
    network.join();
    ASSERT_TRUE(outcome.has_value());
    ASSERT_FALSE(*outcome);
    EXPECT_EQ(outcome->error().message(), "client initiated disconnect");
    // The error must carry the typed cause as well as the text, so callers can tell this ending
    // apart without comparing strings.
    ASSERT_NE(outcome->error().find<ProtocolClientError>(), nullptr);
}

} // namespace
} // namespace vosk_client
