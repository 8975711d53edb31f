/*
 * Offers the string and indexed list wire forms as plain functions, for callers that hold a reader
 * or writer but no record.
 */
#include "vosk-network-zarn/src/packets/game_server_packets_item_list.hpp"

#include "vosk-network-zarn/src/packets/packet_field_io.hpp"

namespace vosk_network_zarn {

PacketResult<std::string> read_string(PacketReader& reader) {
    return read_part<std::string>(reader, wire::null_terminated_utf8);
}

PacketResult<IndexedItemList> read_indexed_item_list(PacketReader& reader) {
    return read_part<IndexedItemList>(reader, wire::indexed_item_list);
}

// The u8 count allows 255 entries; `field` is the caller's name for the list in an error.
PacketEncodeResult write_indexed_item_list(PacketWriter& writer, const IndexedItemList& items, std::string_view field) {
    return write_part(writer, items, wire::indexed_item_list, field);
}

} // namespace vosk_network_zarn
