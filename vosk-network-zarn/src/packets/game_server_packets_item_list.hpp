#pragma once

// Pieces shared by the game-server packet records: text fields and the counted lists of (slot,
// item) entries. A list count is a u8; its writer refuses more entries than that. Stateless; safe
// from any thread.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-game-common/src/item.hpp"
#include "vosk-game-common/src/item_slot.hpp"
#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packets/common_packets_items.hpp"
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"
#include "vosk-network-zarn/src/packets/packet_encode_error.hpp"

namespace vosk_network_zarn {

using vosk_network_common::Packet;
using vosk_network_common::PacketReader;
using vosk_network_common::PacketResult;
using vosk_network_common::PacketWriter;

// A slot of the character (inventory, equipment, ammunition or vehicle) and what it now holds.
using ItemSlotList = std::vector<std::pair<vosk_game_common::ItemSlot, std::optional<vosk_game_common::Item>>>;
// A numbered slot of a bank or a store and what it now holds; the number is taken as it comes.
using IndexedItemList = std::vector<std::pair<std::size_t, std::optional<vosk_game_common::Item>>>;

// A NUL-terminated UTF-8 text, owned.
PacketResult<std::string> read_string(PacketReader& reader);

// Room for `count` entries of at least `min_size` bytes, but never more than the payload can hold.
template <class T>
void reserve_for(std::vector<T>& list, std::size_t count, const PacketReader& reader, std::size_t min_size) {
    list.reserve(std::min(count, reader.remaining() / min_size));
}

// The u8 count of a list; more than 255 entries is refused.
vosk_core::Result<std::uint8_t> list_count(std::size_t size, std::string_view field);

// u8 count, then count × [u8 item slot code, 6-byte item]. The first failing entry's error ends
// the read.
PacketResult<ItemSlotList> read_item_slot_list(PacketReader& reader);
PacketEncodeResult write_item_slot_list(PacketWriter& writer, const ItemSlotList& items, std::string_view field);

// u8 count, then count × [u8 slot number, 6-byte item]. The writer refuses a number above 255.
PacketResult<IndexedItemList> read_indexed_item_list(PacketReader& reader);
PacketEncodeResult write_indexed_item_list(PacketWriter& writer, const IndexedItemList& items, std::string_view field);

// One entry of either list.
PacketEncodeResult write_item_slot_entry(PacketWriter& writer, const vosk_game_common::ItemSlot& slot,
                                         const std::optional<vosk_game_common::Item>& item);

} // namespace vosk_network_zarn
