// The login and world clients end to end: the network thread system opens the connections, the
// network thread runs them, and scripted fake servers on 127.0.0.1 answer.

#include <gtest/gtest.h>

#include "src/tests/protocol/network_test_support.hpp"
#include "testing/servers/fake_server.hpp"
#include "vosk-core/src/log.hpp"
#include "vosk-network-zarn/src/packets/login_client_packets.hpp"
#include "vosk-network-zarn/src/packets/login_server_packets.hpp"
#include "vosk-network-zarn/src/packets/world_client_packets.hpp"
#include "vosk-network-zarn/src/packets/world_server_packets.hpp"
#include "vosk-network-zarn/src/packets/world_server_packets_character_list.hpp"

namespace vosk_client {
namespace {

namespace cm = vosk_game_common::client_message;
namespace sm = vosk_game_common::server_message;
namespace lcp = vosk_network_zarn::login_client_packets;
namespace lsp = vosk_network_zarn::login_server_packets;
namespace wcp = vosk_network_zarn::world_client_packets;
namespace wsp = vosk_network_zarn::world_server_packets;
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

constexpr std::uint32_t login_token = 0xDEADBEEF;
// The fake world server is built with this seed, and ConnectWorld must carry the same one or the
// two sides would not code packets alike.
constexpr std::uint32_t world_seed = 0x5EED1234;
constexpr const char* account_password = "correct-horse-battery";

// The pointer refers into the optional passed in, so keep that optional in a named variable if the
// message is read later. A temporary is fine for a null check within the same expression, as in
// open_world. Null means either no message or one of another type.
template <class T>
const T* message_as(const std::optional<ServerMessage>& message) {
    return message ? std::get_if<T>(&message->value) : nullptr;
}

// Holds one network thread, one app and the keys that the app and the fake servers share. The test
// body plays both other roles on its own thread: it sends as the game would and answers as the
// server.
struct ConnectionTest : ::testing::Test {
    ConnectionTest() : keys(testing::make_test_keys()), app(*thread.sender, keys) {}

    void send(auto& connection, ClientMessage message) { (void)connection.client_message_tx.send(std::move(message)); }

    FakeSession accept(FakeServer& server) {
        auto session = server.accept();
        EXPECT_TRUE(session) << session.error();
        return std::move(session.value());
    }

    void script(FakeSession& session, std::initializer_list<ScriptStep> steps) {
        auto ran = vosk_testing_servers::run_script(session, std::span(steps.begin(), steps.size()));
        EXPECT_TRUE(ran) << ran.error();
    }

    // A world connection that has connected and been accepted.
    FakeSession open_world(FakeServer& world) {
        app.request(
            {NetworkEvent{NetworkEvent::ConnectWorld{"127.0.0.1", world.port(), world_seed, 1, account_password}}});
        FakeSession session = accept(world);
        script(session,
               {Expect{wcp::PacketClientConnectRequest::command}, Reply{wsp::PacketConnectionReply{0, 1}.write()}});
        // Taking this message off the channel leaves the next receive of a test with the answer to
        // its own request.
        EXPECT_TRUE(message_as<sm::ConnectionRequestSuccess>(receive(world_connection().server_message_rx)));
        return session;
    }

    // Looks the resource up anew on each call, so it follows a reconnect. The resource must exist,
    // so request the connection first.
    LoginConnection& login_connection() { return *app.connection<LoginConnection>(); }
    WorldConnection& world_connection() { return *app.connection<WorldConnection>(); }

    // Declared first because app is built from its sender and from keys. Destruction runs the
    // other way, so the app is gone before the thread is told to exit and joined.
    testing::NetworkThreadRunner thread;
    vosk_network_zarn::PacketCodecKeys keys;
    testing::NetworkApp app;
};

TEST_F(ConnectionTest, logs_in_lists_servers_and_channels_then_selects_a_character_on_the_world_server) {
    // Includes the packet traces in what the scan for secrets at the end reads; the last line sets
    // the level back.
    vosk_core::set_log_level("packets", spdlog::level::trace);
    FakeServer login(keys, std::nullopt);
    FakeServer world(keys, world_seed);

    app.request({NetworkEvent{NetworkEvent::ConnectLogin{"127.0.0.1", login.port()}}});
    ASSERT_NE(app.connection<LoginConnection>(), nullptr);
    FakeSession login_session = accept(login);
    // Nothing was sent through the channel yet: the client opens the exchange with
    // PacketClientConnect by itself.
    script(login_session,
           {Expect{lcp::PacketClientConnect::command}, Reply{lsp::PacketConnectionReply{2, 33}.write()}});
    auto accepted = receive(login_connection().server_message_rx);
    ASSERT_TRUE(message_as<sm::ConnectionRequestSuccess>(accepted));
    EXPECT_EQ(message_as<sm::ConnectionRequestSuccess>(accepted)->packet_sequence_id, 33u);

    const Password account{Password::Plaintext{account_password}};
    send(login_connection(), {cm::LoginRequest{"alice", account}});
    script(login_session,
           {Expect{lcp::PacketClientLoginRequest::command,
                   [&](const Packet& p) -> std::optional<std::string> {
                       // A step's check returns nothing to accept the packet, or a text that
                       // describes the mismatch. The result is tested first, since its fields may
                       // be read only if decoding worked.
                       auto request = lcp::PacketClientLoginRequest::read(p);
                       if (!request || request->username != "alice" || request->password_md5 != account.to_md5()) {
                           return "wrong login request";
                       }
                       return std::nullopt;
                   }},
            Reply{lsp::PacketServerLoginReply{0, {{1, "Aster"}, {4, "Brook"}}}.write()}});
    EXPECT_EQ(receive(login_connection().server_message_rx),
              (ServerMessage{sm::LoginSuccess{{{1, "Aster"}, {4, "Brook"}}}}));

    send(login_connection(), {cm::GetChannelList{4}});
    script(login_session, {Expect{lcp::PacketClientChannelList::command},
                           Reply{lsp::PacketServerChannelList{4, {{0, "One"}, {1, "Two"}}}.write()}});
    EXPECT_EQ(receive(login_connection().server_message_rx),
              (ServerMessage{sm::ChannelList{4, {{0, "One"}, {1, "Two"}}}}));

    send(login_connection(), {cm::JoinServer{4, 1}});
    script(login_session,
           {Expect{lcp::PacketClientSelectServer::command,
                   [](const Packet& p) -> std::optional<std::string> {
                       auto request = lcp::PacketClientSelectServer::read(p);
                       if (!request || request->server_id != 4 || request->channel_id != 1) {
                           return "wrong server selection";
                       }
                       return std::nullopt;
                   }},
            Reply{lsp::PacketServerSelectServer{0, login_token, world_seed, "127.0.0.1", world.port()}.write()}});
    auto joined = receive(login_connection().server_message_rx);
    ASSERT_TRUE(message_as<sm::JoinServerSuccess>(joined));
    const auto& join = *message_as<sm::JoinServerSuccess>(joined);

    // All connection details but the password come from the login server's reply, so this step
    // fails if the token, seed, address or port got mixed up on the way. The seed stands before
    // the token here, the reverse of their order in the packet.
    app.request({NetworkEvent{
        NetworkEvent::ConnectWorld{join.ip, join.port, join.packet_codec_seed, join.login_token, account_password}}});
    ASSERT_NE(app.connection<WorldConnection>(), nullptr);
    FakeSession world_session = accept(world);
    script(world_session, {Expect{wcp::PacketClientConnectRequest::command,
                                  [&](const Packet& p) -> std::optional<std::string> {
                                      auto request = wcp::PacketClientConnectRequest::read(p);
                                      if (!request || request->login_token != login_token ||
                                          request->password_md5 != account.to_md5()) {
                                          return "wrong world connection request";
                                      }
                                      return std::nullopt;
                                  }},
                           Reply{wsp::PacketConnectionReply{0, 8}.write()}});
    EXPECT_EQ(receive(world_connection().server_message_rx), (ServerMessage{sm::ConnectionRequestSuccess{8}}));

    vosk_game_common::CharacterListItem hero;
    hero.info.name = "Hero";
    hero.level = {12};
    send(world_connection(), {cm::GetCharacterList{}});
    script(world_session,
           {Expect{wcp::PacketClientCharacterList::command}, Reply{wsp::PacketServerCharacterList{{hero}}.write()}});
    EXPECT_EQ(receive(world_connection().server_message_rx), (ServerMessage{sm::CharacterList{{hero}}}));

    send(world_connection(), {cm::SelectCharacter{0, "Hero"}});
    script(world_session, {Expect{wcp::PacketClientSelectCharacter::command},
                           Reply{wsp::PacketServerMoveServer{29300, 0x0BADF00D, 0x600DCAFE, "127.0.0.1"}.write()}});
    EXPECT_EQ(receive(world_connection().server_message_rx),
              (ServerMessage{sm::SelectCharacterSuccess{0x0BADF00D, 0x600DCAFE, "127.0.0.1", 29300}}));

    // Neither the password nor a login token reaches a log line.
    for (const auto& line : app.logs().lines()) {
        // The numbers are searched for as text and also as bytes in little-endian order, the form
        // they would have in a logged payload: 0x0BADF00D would show as 0d, f0, ad, 0b.
        for (const std::string& secret :
             {std::string(account_password), fmt::format("{}", login_token), fmt::format("{:x}", login_token),
              fmt::format("{}", 0x0BADF00Du), std::string("ef, be, ad, de"), std::string("0d, f0, ad, 0b")}) {
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
        }
    }
    vosk_core::set_log_level("packets", spdlog::level::info);
}

// Both connections run on the one network thread, so an error in one must end that client alone
// and leave the thread serving the other.
TEST_F(ConnectionTest, a_broken_login_server_ends_that_connection_while_the_world_connection_goes_on) {
    struct Case {
        std::string name;
        std::function<void(FakeSession&)> break_it;
    };
    // Three kinds of failure: the stream ends inside a frame, a whole frame holds a payload that
    // does not decode, and a frame fails its checksum. Only the second gets as far as packet
    // translation.
    const Case cases[] = {
        {"closed mid-frame",
         [](FakeSession& s) {
             (void)s.send_cut_and_close(lsp::PacketServerLoginReply{0, {{1, "Aster"}}}.write(), 9);
         }},
        {"malformed packet", [](FakeSession& s) { (void)s.send(Packet::with_data(0x708, {12})); }},
        {"wrong checksum",
         [](FakeSession& s) {
             (void)s.send_with_bad_checksum(lsp::PacketServerLoginReply{0, {{1, "Aster"}}}.write());
         }},
    };
    FakeServer world(keys, world_seed);
    // Opened once and kept through all rounds, so each round also shows that the failures before
    // it left this connection working.
    FakeSession world_session = open_world(world);
    for (const auto& c : cases) {
        FakeServer login(keys, std::nullopt);
        app.request({NetworkEvent{NetworkEvent::ConnectLogin{"127.0.0.1", login.port()}}});
        FakeSession login_session = accept(login);
        script(login_session, {Expect{lcp::PacketClientConnect::command}});
        c.break_it(login_session);

        EXPECT_TRUE(testing::disconnects(login_connection().server_message_rx)) << c.name;

        send(world_connection(), {cm::GetCharacterList{}});
        script(world_session,
               {Expect{wcp::PacketClientCharacterList::command}, Reply{wsp::PacketServerCharacterList{}.write()}});
        EXPECT_EQ(receive(world_connection().server_message_rx), (ServerMessage{sm::CharacterList{}})) << c.name;
    }
    // The byte 12 was sent, yet the log shows an empty payload for command 708. The count covers
    // all rounds, so the other two failures must not write this line.
    EXPECT_EQ(app.logs().count("Error invalid packet handling packet [708] []", spdlog::level::warn), 1u);
}

TEST_F(ConnectionTest, requests_the_world_server_does_not_take_are_logged_and_not_sent) {
    FakeServer world(keys, world_seed);
    FakeSession session = open_world(world);
    send(world_connection(), {cm::Chat{"hello"}});
    send(world_connection(), {cm::GetCharacterList{}});
    // Expect takes the next packet. Had Chat been sent, it would arrive ahead of the list request
    // and the step would fail. Chat was also queued first, so its log line is written by now.
    script(session, {Expect{wcp::PacketClientCharacterList::command}});
    EXPECT_EQ(app.logs().count("Unimplemented WorldClient ClientMessage Chat", spdlog::level::info), 1u);
}

TEST_F(ConnectionTest, unknown_commands_are_logged_without_secret_payloads_and_skipped) {
    FakeServer world(keys, world_seed);
    FakeSession session = open_world(world);
    // 70A is a login server command that carries a token; on the world connection it is unknown.
    // The 71C at the end serves as a marker: packets are handled in order, so once its message
    // arrives the two before it have been logged.
    script(session, {Reply{lsp::PacketServerSelectServer{0, login_token, 1, "10.0.0.1", 1}.write()},
                     Reply{Packet::with_data(0x7AB, {1, 2})}, Reply{Packet::with_data(0x71C, {})}});
    EXPECT_EQ(receive(world_connection().server_message_rx), (ServerMessage{sm::ReturnToCharacterSelect{}}));
    // The payload sent was not empty; it is left out of the line for 70A but printed for 7AB.
    EXPECT_EQ(app.logs().count("Unhandled WorldClient packet Packet { command: 70A, data: [] }"), 1u);
    EXPECT_EQ(app.logs().count("Unhandled WorldClient packet Packet { command: 7AB, data: [01, 02] }"), 1u);
}

TEST_F(ConnectionTest, a_replaced_or_removed_connection_closes_its_stream) {
    FakeServer world(keys, world_seed);
    // Both events are handled in one frame, and the second connection takes the resource from the
    // first. The tokens 1 and 2 tell the streams apart later, since the order of accepting does
    // not show which is which.
    app.request({NetworkEvent{NetworkEvent::ConnectWorld{"127.0.0.1", world.port(), world_seed, 1, account_password}},
                 NetworkEvent{NetworkEvent::ConnectWorld{"127.0.0.1", world.port(), world_seed, 2, account_password}}});
    FakeSession a = accept(world);
    FakeSession b = accept(world);
    auto token_of = [](FakeSession& s) {
        auto packet = s.receive();
        return packet ? wcp::PacketClientConnectRequest::read(*packet).value().login_token : 0u;
    };
    const std::uint32_t token_a = token_of(a);
    const std::uint32_t token_b = token_of(b);
    // Only 1 + 2 gives 3. A stream that closed before its request arrived counts as 0 and stops
    // the test here.
    ASSERT_EQ(token_a + token_b, 3u);
    FakeSession& replaced = token_a == 1 ? a : b;
    FakeSession& current = token_a == 1 ? b : a;
    EXPECT_TRUE(replaced.wait_for_close());

    // A large character list is on its way when the game side drops the connection.
    std::vector<vosk_game_common::CharacterListItem> characters(5);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        characters[i].info.name = fmt::format("Character{:02}", i);
    }
    const auto frame = current.scramble(wsp::PacketServerCharacterList{characters}.write());
    // Half a frame leaves the client in the middle of a read, so closing has to interrupt it and
    // cannot wait for a packet boundary.
    ASSERT_TRUE(current.send_raw(std::span(frame).first(frame.size() / 2)));
    auto removed = app.world().remove_resource<WorldConnection>();
    ASSERT_TRUE(removed);
    // The connection lived on in removed until here; destroying it is what must close the stream.
    removed.reset();
    EXPECT_TRUE(current.wait_for_close());
}

} // namespace
} // namespace vosk_client
