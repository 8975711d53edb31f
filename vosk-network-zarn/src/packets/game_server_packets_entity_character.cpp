/*
 * Supplies the checked codec for the record that spawns another player's character.
 */
#include "vosk-network-zarn/src/packets/game_server_packets_entity_character.hpp"

#include "vosk-network-zarn/src/packets/packet_field_io.hpp"

namespace vosk_network_zarn {

VOSK_CHECKED_RECORD_CODEC(PacketServerSpawnEntityCharacter)

} // namespace vosk_network_zarn
