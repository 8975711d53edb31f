/*
 * Supplies the records' conversions through one codec line per record; the wire layout, including
 * field order, is set by `fields` in the header.
 */
#include "vosk-network-zarn/src/packets/world_client_packets.hpp"

#include "vosk-network-zarn/src/packets/packet_field_io.hpp"

namespace vosk_network_zarn::world_client_packets {

VOSK_RECORD_CODEC(PacketClientConnectRequest)
VOSK_RECORD_CODEC(PacketClientCharacterList)
VOSK_RECORD_CODEC(PacketClientCreateCharacter)
VOSK_RECORD_CODEC(PacketClientDeleteCharacter)
VOSK_RECORD_CODEC(PacketClientSelectCharacter)
VOSK_RECORD_CODEC(PacketClientClanCommand)

} // namespace vosk_network_zarn::world_client_packets
