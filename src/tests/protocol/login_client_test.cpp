/*
 * Checks the login client's translation step in both directions by plain calls, with no socket or
 * thread. A game message goes through translate_message and the outcome is compared as a packet; a
 * server packet goes through translate_packet and the outcome is compared as a message. Both
 * directions also get input that must not translate. Where write() builds the packet, the case
 * pins the mapping of fields; the with_data cases pin raw bytes as well.
 */
#include "src/protocol/zarn/login_client.hpp"

#include <gtest/gtest.h>

#include "src/tests/protocol/translation_test_support.hpp"
#include "vosk-network-zarn/src/packets/login_client_packets.hpp"
#include "vosk-network-zarn/src/packets/login_server_packets.hpp"

namespace vosk_client {
namespace {

namespace cm = vosk_game_common::client_message;
namespace sm = vosk_game_common::server_message;
namespace lcp = vosk_network_zarn::login_client_packets;
namespace lsp = vosk_network_zarn::login_server_packets;
using testing::is_message;
using testing::is_packet;
using vosk_game_common::ClientMessage;
using vosk_game_common::Password;
using vosk_game_common::ServerMessage;
using vosk_network_common::Packet;

TEST(LoginClientMessages, each_request_becomes_its_login_packet) {
    const Password password{Password::Plaintext{"secret"}};
    struct Case {
        ClientMessage message;
        Packet expected;
    };
    // The first case expects a bare PacketClientConnect, so neither 77 nor the password goes out
    // at this stage. A server id wider than the wire field loses its high bits: 0x1'0000'0003 is
    // sent as 3. JoinServer{1, 0} is spelled out in bytes and pins the channel's offset: channel 0
    // travels as 1.
    const Case cases[] = {
        {{cm::ConnectionRequest{77, password}}, lcp::PacketClientConnect{}.write()},
        {{cm::LoginRequest{"alice", password}}, lcp::PacketClientLoginRequest{password.to_md5(), "alice"}.write()},
        {{cm::GetChannelList{7}}, lcp::PacketClientChannelList{7}.write()},
        {{cm::GetChannelList{0x1'0000'0003}}, lcp::PacketClientChannelList{3}.write()},
        {{cm::JoinServer{1, 0}}, Packet::with_data(0x70A, {1, 0, 0, 0, 1})},
        {{cm::JoinServer{2, 4}}, lcp::PacketClientSelectServer{2, 4}.write()},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(is_packet(login_client::translate_message(c.message), c.expected)) << fmt::format("{}", c.message);
    }
}

// Requests that belong to the other connections must come back as UnimplementedMessage, a
// different alternative from Packet, so the caller has nothing to put on the wire.
TEST(LoginClientMessages, world_and_game_requests_are_not_sent) {
    for (const ClientMessage& message : {ClientMessage{cm::GetCharacterList{}}, ClientMessage{cm::Chat{"hi"}},
                                         ClientMessage{cm::SelectCharacter{0, "a"}}}) {
        EXPECT_TRUE(std::holds_alternative<protocol::UnimplementedMessage>(login_client::translate_message(message)))
            << fmt::format("{}", message);
    }
}

TEST(LoginClientPackets, each_reply_becomes_its_message) {
    using vosk_game_common::ConnectionRequestError;
    using vosk_game_common::JoinServerError;
    using vosk_game_common::LoginError;
    struct Case {
        Packet packet;
        ServerMessage expected;
    };
    // A connection reply means success with code 2 here, while the world client takes 0. Login
    // replies 2, 3 and 4 have errors of their own; 1 and 11 both end as Failed. The server list
    // keeps the order of the packet (3, 1, 2) and may be empty. An empty channel list, however, is
    // reported as an invalid server id that names the server, here 7.
    const Case cases[] = {
        {lsp::PacketConnectionReply{2, 9}.write(), {sm::ConnectionRequestSuccess{9}}},
        {lsp::PacketConnectionReply{1, 9}.write(), {sm::ConnectionRequestError{ConnectionRequestError::Failed}}},
        {lsp::PacketConnectionReply{3, 0}.write(), {sm::ConnectionRequestError{ConnectionRequestError::Failed}}},
        {lsp::PacketConnectionReply{4, 0}.write(), {sm::ConnectionRequestError{ConnectionRequestError::Failed}}},
        {lsp::PacketServerLoginReply{0, {{3, "Three"}, {1, "One"}, {2, "Two"}}}.write(),
         {sm::LoginSuccess{{{3, "Three"}, {1, "One"}, {2, "Two"}}}}},
        {lsp::PacketServerLoginReply{0, {}}.write(), {sm::LoginSuccess{}}},
        {lsp::PacketServerLoginReply{2, {}}.write(), {sm::LoginError{LoginError::InvalidAccount}}},
        {lsp::PacketServerLoginReply{3, {}}.write(), {sm::LoginError{LoginError::InvalidPassword}}},
        {lsp::PacketServerLoginReply{4, {}}.write(), {sm::LoginError{LoginError::AlreadyLoggedIn}}},
        {lsp::PacketServerLoginReply{1, {}}.write(), {sm::LoginError{LoginError::Failed}}},
        {lsp::PacketServerLoginReply{11, {}}.write(), {sm::LoginError{LoginError::Failed}}},
        {lsp::PacketServerChannelList{7, {}}.write(),
         {sm::ChannelListError{{vosk_game_common::ChannelListError::InvalidServerId{7}}}}},
        {lsp::PacketServerChannelList{7, {{0, "First"}, {1, "Second"}}}.write(),
         {sm::ChannelList{7, {{0, "First"}, {1, "Second"}}}}},
        {lsp::PacketServerSelectServer{0, 0xAABBCCDD, 0x11223344, "10.0.0.2", 29100}.write(),
         {sm::JoinServerSuccess{0xAABBCCDD, 0x11223344, "10.0.0.2", 29100}}},
        {lsp::PacketServerSelectServer{3, 0, 0, "", 0}.write(),
         {sm::JoinServerError{JoinServerError::InvalidChannelId}}},
        {lsp::PacketServerSelectServer{1, 0, 0, "", 0}.write(),
         {sm::JoinServerError{JoinServerError::InvalidServerId}}},
        {lsp::PacketServerSelectServer{6, 0, 0, "", 0}.write(),
         {sm::JoinServerError{JoinServerError::InvalidServerId}}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(is_message(login_client::translate_packet(c.packet), c.expected)) << fmt::format("{}", c.packet);
    }
}

TEST(LoginClientPackets, a_reply_that_does_not_decode_is_an_error_and_other_commands_are_unhandled) {
    // A payload that cannot be decoded gives an error value, which a caller can tell apart from an
    // unhandled command.
    const auto refused = login_client::translate_packet(Packet::with_data(0x708, {12}));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), vosk_network_common::PacketError::InvalidPacket);
    // The client does know 0x7FF, so an empty payload is an error; the world client leaves the
    // same command unhandled.
    EXPECT_FALSE(login_client::translate_packet(Packet::with_data(0x7FF, {})));

    EXPECT_TRUE(testing::is_unhandled(login_client::translate_packet(Packet::with_data(0x70C, {0, 0, 0, 0, 0}))));
    EXPECT_TRUE(testing::is_unhandled(login_client::translate_packet(Packet::with_data(0x711, {}))));
}

} // namespace
} // namespace vosk_client
