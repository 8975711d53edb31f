/*
 * Expands the codec macros of the social records; chat and clan creation are checked because their
 * text can outgrow a frame.
 */
#include "vosk-network-zarn/src/packets/game_client_packets_social.hpp"

#include "vosk-network-zarn/src/packets/packet_field_io.hpp"

namespace vosk_network_zarn {

VOSK_CHECKED_RECORD_CODEC(PacketClientChat)
VOSK_RECORD_CODEC(PacketClientPartyRequest)
VOSK_RECORD_CODEC(PacketClientPartyReply)
VOSK_CHECKED_RECORD_CODEC(game_client_packets::PacketClientClanCommand)

} // namespace vosk_network_zarn
