/*
 * Expands the plain codec macro for every session record; none needs the checked form, as even an
 * overlong password digest is cut to fit rather than refused.
 */
#include "vosk-network-zarn/src/packets/game_client_packets_session.hpp"

#include "vosk-network-zarn/src/packets/packet_field_io.hpp"

namespace vosk_network_zarn {

VOSK_RECORD_CODEC(PacketClientLogoutRequest)
VOSK_RECORD_CODEC(game_client_packets::PacketClientConnectRequest)
VOSK_RECORD_CODEC(PacketClientReturnToCharacterSelect)
VOSK_RECORD_CODEC(PacketClientQuestRequest)
VOSK_RECORD_CODEC(PacketClientJoinZone)
VOSK_RECORD_CODEC(PacketClientReviveRequest)
VOSK_RECORD_CODEC(PacketClientSetReviveZone)
VOSK_RECORD_CODEC(PacketClientWarpGateRequest)

} // namespace vosk_network_zarn
