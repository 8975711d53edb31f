#pragma once

// Wire codes of item slots, equipment and vehicle-part indexes, skill slots and hotbar slots.
// Stateless; safe from any thread.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "vosk-data/src/equipment_index.hpp"
#include "vosk-game-common/src/hotbar.hpp"
#include "vosk-game-common/src/item_slot.hpp"
#include "vosk-game-common/src/skill_list.hpp"
#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packets/packet_encode_error.hpp"

namespace vosk_network_zarn {

using vosk_network_common::PacketReader;
using vosk_network_common::PacketResult;
using vosk_network_common::PacketWriter;

// The slot a code addresses: none for 0, codes above 138 and codes that do not decode.
[[nodiscard]] std::optional<vosk_game_common::ItemSlot> decode_item_slot(std::size_t code) noexcept;
// The code of a slot; an inventory index is expected below 30 and is not checked.
[[nodiscard]] std::size_t encode_item_slot(const vosk_game_common::ItemSlot& slot) noexcept;

PacketResult<vosk_game_common::ItemSlot> read_item_slot_u8(PacketReader& reader);
void write_item_slot_u8(PacketWriter& writer, const vosk_game_common::ItemSlot& slot);
PacketResult<vosk_game_common::ItemSlot> read_item_slot_u16(PacketReader& reader);
void write_item_slot_u16(PacketWriter& writer, const vosk_game_common::ItemSlot& slot);

PacketResult<vosk_data::EquipmentIndex> read_equipment_index_u8(PacketReader& reader);
void write_equipment_index_u8(PacketWriter& writer, vosk_data::EquipmentIndex index);
PacketResult<vosk_data::EquipmentIndex> read_equipment_index_u16(PacketReader& reader);
void write_equipment_index_u16(PacketWriter& writer, vosk_data::EquipmentIndex index);

PacketResult<vosk_data::VehiclePartIndex> read_vehicle_part_index_u16(PacketReader& reader);
void write_vehicle_part_index_u16(PacketWriter& writer, vosk_data::VehiclePartIndex index);

// page × 30 + index in 8 bits; the writer keeps only the low 8 bits.
PacketResult<vosk_game_common::SkillSlot> read_skill_slot_u8(PacketReader& reader);
void write_skill_slot_u8(PacketWriter& writer, const vosk_game_common::SkillSlot& slot);

// None is the word 0; an index above 2047 is refused and nothing is written.
PacketResult<std::optional<vosk_game_common::HotbarSlot>> read_hotbar_slot(PacketReader& reader);
PacketEncodeResult write_hotbar_slot(PacketWriter& writer, const std::optional<vosk_game_common::HotbarSlot>& slot);

} // namespace vosk_network_zarn
