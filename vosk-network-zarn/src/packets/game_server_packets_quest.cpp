/*
 * Generates the reader and writer of the two quest records from their field lists.
 */
#include "vosk-network-zarn/src/packets/game_server_packets_quest.hpp"

#include "vosk-network-zarn/src/packets/packet_field_io.hpp"

namespace vosk_network_zarn {

VOSK_RECORD_CODEC(PacketServerQuestResult)
VOSK_RECORD_CODEC(PacketServerRunNpcDeathTrigger)

} // namespace vosk_network_zarn
