/*
 * Checks that payload_is_secret decides from a command number alone: commands taken from written
 * records or a record's constant must be secret, then two lists of literal numbers pin both
 * answers.
 */
#include "vosk-network-zarn/src/packets/secret_payloads.hpp"

#include <cstdint>

#include <gtest/gtest.h>

#include "vosk-network-zarn/src/packets/login_client_packets.hpp"
#include "vosk-network-zarn/src/packets/world_client_packets.hpp"
#include "vosk-network-zarn/src/packets/world_server_packets.hpp"

namespace {

using vosk_network_zarn::payload_is_secret;

// A written packet that carries the password digest or a login token is secret; its neighbours
// are not.
TEST(SecretPayloads, the_packets_with_a_password_or_token_and_no_others) {
    namespace lc = vosk_network_zarn::login_client_packets;
    namespace wc = vosk_network_zarn::world_client_packets;
    namespace ws = vosk_network_zarn::world_server_packets;
    EXPECT_TRUE(
        payload_is_secret(lc::PacketClientLoginRequest{"0123456789abcdef0123456789abcdef", "user"}.write().command));
    EXPECT_TRUE(payload_is_secret(wc::PacketClientConnectRequest{7, "digest"}.write().command));
    EXPECT_TRUE(payload_is_secret(ws::PacketServerMoveServer::command));
    // These numbers lie around and between the secret ones, so a check widened to the range 0x0708
    // to 0x0711 would fail here on 0x0709, 0x070C and 0x0710.
    for (const std::uint16_t command : {0x0000, 0x0703, 0x0704, 0x0709, 0x070C, 0x0710, 0x0712, 0x07FF}) {
        EXPECT_FALSE(payload_is_secret(command)) << command;
    }
    for (const std::uint16_t command : {0x0708, 0x070A, 0x070B, 0x0711}) {
        EXPECT_TRUE(payload_is_secret(command)) << command;
    }
}

} // namespace
