/*
 * Supplies the codecs of the bank, store, repair and crafting records through the macros, with the
 * layouts taken from their `fields` lists.
 */
#include "vosk-network-zarn/src/packets/game_server_packets_item_services.hpp"

#include "vosk-network-zarn/src/packets/packet_field_io.hpp"

namespace vosk_network_zarn {

VOSK_CHECKED_RECORD_CODEC(PacketServerBankOpen)
VOSK_CHECKED_RECORD_CODEC(PacketServerBankTransaction)
VOSK_RECORD_CODEC(PacketServerNpcStoreTransactionError)
VOSK_CHECKED_RECORD_CODEC(PacketServerRepairedItemUsingNpc)
VOSK_CHECKED_RECORD_CODEC(PacketServerCraftItem)

} // namespace vosk_network_zarn
