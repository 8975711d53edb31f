/*
 * Answers by looking the command number up in a fixed list taken from the packet records' own
 * constants, so renumbering a record needs no edit here. Direction and server play no part in the
 * match.
 */
#include "vosk-network-zarn/src/packets/secret_payloads.hpp"

#include <algorithm>
#include <array>

#include "vosk-network-zarn/src/packets/game_client_packets_session.hpp"
#include "vosk-network-zarn/src/packets/login_client_packets.hpp"
#include "vosk-network-zarn/src/packets/login_server_packets.hpp"
#include "vosk-network-zarn/src/packets/world_client_packets.hpp"
#include "vosk-network-zarn/src/packets/world_server_packets.hpp"

namespace vosk_network_zarn {

namespace {

// The size is explicit: a sixth entry needs 5 raised, and dropping one without lowering it leaves
// a zero element that matches command 0.
constexpr std::array<std::uint16_t, 5> secret_commands = {
    login_client_packets::PacketClientLoginRequest::command,   login_server_packets::PacketServerSelectServer::command,
    world_client_packets::PacketClientConnectRequest::command, world_server_packets::PacketServerMoveServer::command,
    game_client_packets::PacketClientConnectRequest::command,
};

} // namespace

bool payload_is_secret(std::uint16_t command) noexcept {
    return std::find(secret_commands.begin(), secret_commands.end(), command) != secret_commands.end();
}

} // namespace vosk_network_zarn
