#pragma once

// Pieces shared by the game-server packet records: the counted lists of (slot, item) entries (their wire forms are
// `wire::item_slot_list` and `wire::indexed_item_list`). A list count is a u8; its writer refuses more entries than
// that. Stateless; safe from any thread.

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

} // namespace vosk_network_zarn
