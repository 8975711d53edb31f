/*
 * Runs the world client's two translation functions on fixed input and compares the results,
 * without a connection. Requests from the game are turned into packets and server replies into
 * messages, in tables where each row pairs an input with its expected output. The start of a
 * character deletion is tested apart, since its message holds a time that moves on and can only be
 * checked within a window. The rest covers what must not translate in either direction.
 */
#include "src/protocol/zarn/world_client.hpp"

#include <chrono>

#include <gtest/gtest.h>

#include "src/tests/protocol/translation_test_support.hpp"
#include "vosk-network-zarn/src/packets/world_client_packets.hpp"
#include "vosk-network-zarn/src/packets/world_server_packets.hpp"
#include "vosk-network-zarn/src/packets/world_server_packets_character_list.hpp"

namespace vosk_client {
namespace {

namespace cm = vosk_game_common::client_message;
namespace sm = vosk_game_common::server_message;
namespace wcp = vosk_network_zarn::world_client_packets;
namespace wsp = vosk_network_zarn::world_server_packets;
using testing::is_message;
using testing::is_packet;
using vosk_game_common::CharacterGender;
using vosk_game_common::ClientMessage;
using vosk_game_common::Password;
using vosk_game_common::ServerMessage;
using vosk_network_common::Packet;

TEST(WorldClientMessages, each_request_becomes_its_world_packet) {
    const Password password{Password::Plaintext{"secret"}};
    using Clan = wcp::PacketClientClanCommand;
    struct Case {
        ClientMessage message;
        Packet expected;
    };
    // CreateCharacter shows both cutting and reordering: 0x105 becomes 5, 0x10002 becomes 2, and
    // the 4 moves to the place after the gender. ClanUpdateCharacterInfo cuts 0x10005 to 5 in the
    // same way. SelectCharacter is given in bytes: slot 1, two zeros, then the name with a closing
    // zero. The connection request carries the token and the password's MD5, which the login
    // client's does not.
    const Case cases[] = {
        {{cm::ConnectionRequest{0x01020304, password}},
         wcp::PacketClientConnectRequest{0x01020304, password.to_md5()}.write()},
        {{cm::GetCharacterList{}}, wcp::PacketClientCharacterList{}.write()},
        // Wider values go out as their low bits; hair colour and weapon type are not sent.
        {{cm::CreateCharacter{CharacterGender::Female, 0x105, 3, "Name", 0x10002, 4, 9, 2}},
         wcp::PacketClientCreateCharacter{CharacterGender::Female, 4, 5, 3, 2, "Name"}.write()},
        {{cm::DeleteCharacter{2, "Gone", true}}, wcp::PacketClientDeleteCharacter{2, true, "Gone"}.write()},
        {{cm::DeleteCharacter{1, "Kept", false}}, wcp::PacketClientDeleteCharacter{1, false, "Kept"}.write()},
        {{cm::SelectCharacter{1, "Hero"}}, Packet::with_data(0x715, {1, 0, 0, 'H', 'e', 'r', 'o', 0})},
        {{cm::ClanGetMemberList{}}, Clan{Clan::GetMemberList{}}.write()},
        {{cm::ClanUpdateCharacterInfo{{0x10005}, 3}}, Clan{Clan::UpdateLevelAndJob{5, 3}}.write()},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(is_packet(world_client::translate_message(c.message), c.expected)) << fmt::format("{}", c.message);
    }
}

// LoginRequest and GetChannelList belong to the login client and are refused here, just as that
// client refuses GetCharacterList and SelectCharacter.
TEST(WorldClientMessages, login_and_game_requests_are_not_sent) {
    for (const ClientMessage& message : {ClientMessage{cm::Chat{"hi"}}, ClientMessage{cm::GetChannelList{1}},
                                         ClientMessage{cm::LoginRequest{"a", {}}}}) {
        EXPECT_TRUE(std::holds_alternative<protocol::UnimplementedMessage>(world_client::translate_message(message)))
            << fmt::format("{}", message);
    }
}

TEST(WorldClientPackets, each_reply_becomes_its_message) {
    using vosk_game_common::ConnectionRequestError;
    using vosk_game_common::CreateCharacterError;
    vosk_game_common::CharacterListItem hero;
    hero.info.name = "Hero";
    hero.info.gender = CharacterGender::Female;
    hero.info.face = 5;
    hero.level = {42};
    struct Case {
        Packet packet;
        ServerMessage expected;
    };
    // Create replies 2, 3 and 4 have errors of their own, while 1 and 5 both become Failed.
    // Command 0x714 answers a deletion by its first four bytes: all 0xFF is an error, 0 a cancel,
    // and a count of seconds a start, tested below. 0x71C yields the same message with an empty
    // payload and with three bytes.
    const Case cases[] = {
        {wsp::PacketConnectionReply{0, 17}.write(), {sm::ConnectionRequestSuccess{17}}},
        {wsp::PacketConnectionReply{1, 0}.write(), {sm::ConnectionRequestError{ConnectionRequestError::Failed}}},
        {wsp::PacketConnectionReply{4, 0}.write(), {sm::ConnectionRequestError{ConnectionRequestError::Failed}}},
        {wsp::PacketServerCharacterList{{hero}}.write(), {sm::CharacterList{{hero}}}},
        {wsp::PacketServerCreateCharacterReply{0, false}.write(), {sm::CreateCharacterSuccess{0}}},
        {wsp::PacketServerCreateCharacterReply{1, false}.write(),
         {sm::CreateCharacterError{CreateCharacterError::Failed}}},
        {wsp::PacketServerCreateCharacterReply{2, false}.write(),
         {sm::CreateCharacterError{CreateCharacterError::AlreadyExists}}},
        {wsp::PacketServerCreateCharacterReply{3, false}.write(),
         {sm::CreateCharacterError{CreateCharacterError::InvalidValue}}},
        {wsp::PacketServerCreateCharacterReply{4, false}.write(),
         {sm::CreateCharacterError{CreateCharacterError::NoMoreSlots}}},
        {wsp::PacketServerCreateCharacterReply{5, false}.write(),
         {sm::CreateCharacterError{CreateCharacterError::Failed}}},
        {Packet::with_data(0x714, {0xFF, 0xFF, 0xFF, 0xFF, 'A', 0}), {sm::DeleteCharacterError{"A"}}},
        {Packet::with_data(0x714, {0, 0, 0, 0, 'B', 0}), {sm::DeleteCharacterCancel{"B"}}},
        {wsp::PacketServerMoveServer{29200, 0xCAFE, 0xBEEF, "10.1.2.3"}.write(),
         {sm::SelectCharacterSuccess{0xCAFE, 0xBEEF, "10.1.2.3", 29200}}},
        {Packet::with_data(0x71C, {}), {sm::ReturnToCharacterSelect{}}},
        {Packet::with_data(0x71C, {1, 2, 3}), {sm::ReturnToCharacterSelect{}}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(is_message(world_client::translate_packet(c.packet), c.expected)) << fmt::format("{}", c.packet);
    }
}

TEST(WorldClientPackets, a_started_deletion_completes_after_the_announced_seconds_at_most_an_hour) {
    using namespace std::chrono_literals;
    struct Case {
        std::uint32_t seconds;
        std::chrono::seconds expected;
    };
    // The announced number is capped at 3600 seconds: 1800 stays as it is, 100'000 becomes an
    // hour.
    for (const auto& c : {Case{3600, 3600s}, Case{1800, 1800s}, Case{100'000, 3600s}}) {
        const auto seconds = c.seconds;
        // The seconds go in as four bytes, lowest first: 3600 is 0x0E10, so 0x10, 0x0E, 0, 0.
        // 100'000 needs the third byte.
        const auto incoming = world_client::translate_packet(Packet::with_data(
            0x714, {static_cast<std::uint8_t>(seconds), static_cast<std::uint8_t>(seconds >> 8),
                    static_cast<std::uint8_t>(seconds >> 16), static_cast<std::uint8_t>(seconds >> 24), 'C', 0}));
        ASSERT_TRUE(incoming);
        // std::get throws if the result is not a ServerMessage, which fails the test; the null
        // check below catches a message of another type.
        const auto* start = std::get_if<sm::DeleteCharacterStart>(&std::get<ServerMessage>(*incoming).value);
        ASSERT_NE(start, nullptr) << seconds;
        EXPECT_EQ(start->name, "C");
        const auto left = start->delete_time.get_time_until_delete();
        // Some time has passed since the message was made, so what is left may be a little less
        // than announced. For 3600 it must be above 3540 and at most 3600.
        EXPECT_LE(left, c.expected) << seconds;
        EXPECT_GT(left, c.expected - 60s) << seconds;
    }
}

TEST(WorldClientPackets, a_reply_that_does_not_decode_is_an_error_and_other_commands_are_unhandled) {
    // Code 6 is refused, while 5 above still decodes, as Failed.
    const auto refused = world_client::translate_packet(wsp::PacketServerCreateCharacterReply{6, false}.write());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), vosk_network_common::PacketError::InvalidPacket);

    // The login client handles both of these commands. Here they are unhandled, which is a success
    // value and not an error.
    EXPECT_TRUE(testing::is_unhandled(world_client::translate_packet(Packet::with_data(0x7FF, {2, 0, 0, 0, 0}))));
    EXPECT_TRUE(testing::is_unhandled(world_client::translate_packet(Packet::with_data(0x70A, {0}))));
}

} // namespace
} // namespace vosk_client
