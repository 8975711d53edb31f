#pragma once

// The decoders of game-server packets, one function per group of commands. Each answers only for
// the commands of its group and gives `UnhandledPacket` for any other command.

#include "src/protocol/zarn/incoming_message.hpp"

namespace vosk_client::game_client_incoming {

using vosk_game_common::ServerMessage;
using vosk_network_common::Packet;
namespace msg = vosk_game_common::server_message;
// One packet's message; a read error as it is.
using Decoded = vosk_network_common::PacketResult<protocol::IncomingMessage>;
using protocol::decode_message;

// Logs the repair-by-item reply, which has no reader.
void log_unimplemented_repair(const Packet& packet);

Decoded decode_entity_packet(const Packet& packet);
Decoded decode_character_packet(const Packet& packet);
Decoded decode_item_packet(const Packet& packet);
Decoded decode_skill_quest_packet(const Packet& packet);
Decoded decode_social_packet(const Packet& packet);

} // namespace vosk_client::game_client_incoming
