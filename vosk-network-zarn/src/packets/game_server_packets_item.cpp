/*
 * Converts the item records to and from packets, mostly through the codec macros and the `fields`
 * lists of the structs. Written out here are the parts a plain field list cannot express: the
 * choice between the two inventory commands, the ammunition word that packs two values, and the
 * slot byte that may be missing. `equipment_item_type` supports the equipment record, whose item
 * part can only be decoded once its slot is known.
 */
#include "vosk-network-zarn/src/packets/game_server_packets_item.hpp"

#include "vosk-data-zarn/src/data_decoder.hpp"

#include "vosk-network-zarn/src/packets/packet_field_io.hpp"

namespace vosk_network_zarn {

namespace {

// The ammunition word has no room for a quantity: `read` fills in this one and `write` ignores
// what the item holds.
constexpr std::uint32_t ammo_quantity = 999;
// The largest number that fits the ten bits of the item number, the same as the 0x3FF mask in
// `Bits::read`.
constexpr std::size_t ammo_item_number_limit = 1023;

} // namespace

// `PacketServerUpdateEquipment::fields` calls this after its `equipment_index` field, so on
// reading the slot must come before the item.
vosk_data::ItemType equipment_item_type(vosk_data::EquipmentIndex index) noexcept {
    using vosk_data::EquipmentIndex;
    using vosk_data::ItemType;
    switch (index) {
    case EquipmentIndex::Face:
        return ItemType::Face;
    case EquipmentIndex::Head:
        return ItemType::Head;
    case EquipmentIndex::Body:
        return ItemType::Body;
    case EquipmentIndex::Back:
        return ItemType::Back;
    case EquipmentIndex::Hands:
        return ItemType::Hands;
    case EquipmentIndex::Feet:
        return ItemType::Feet;
    case EquipmentIndex::Weapon:
        return ItemType::Weapon;
    case EquipmentIndex::SubWeapon:
        return ItemType::SubWeapon;
    default:
        // The jewellery slots have no case of their own and end up here, as does any other index
        // not listed above.
        return ItemType::Jewellery;
    }
}

VOSK_CHECKED_RECORD_CODEC(PacketServerRewardItems)
VOSK_CHECKED_RECORD_CODEC(PacketServerUpdateEquipment)
VOSK_CHECKED_RECORD_CODEC(PacketServerUpdateAmmo)
VOSK_CHECKED_RECORD_CODEC(PacketServerUpdateVehiclePart)
VOSK_RECORD_CODEC(PacketServerUpdateItemLife)
VOSK_CHECKED_RECORD_CODEC(PacketServerUseItem)
VOSK_CHECKED_RECORD_CODEC(PacketServerPickupItemDropResult)

PacketResult<PacketServerUpdateInventory> PacketServerUpdateInventory::read(const Packet& packet) {
    // Either command is accepted here; `fields` then looks at the command to decide whether the
    // money comes before the items.
    if (packet.command != command && packet.command != command_with_money) {
        return std::unexpected(vosk_network_common::PacketError::InvalidPacket);
    }
    return read_fields<PacketServerUpdateInventory>(packet);
}

vosk_core::Result<Packet> PacketServerUpdateInventory::write() const {
    // Presence decides, not the amount: a money value of 0 still selects `command_with_money`.
    return write_checked_record_as(money ? command_with_money : command, *this, "PacketServerUpdateInventory");
}

PacketResult<void> PacketServerUpdateAmmo::Bits::read(vosk_network_common::PacketReader& reader,
                                                      PacketServerUpdateAmmo& r) const {
    VOSK_TRY(const auto word, reader.read_u16());
    // For example, the word 98 (0x62) gives index code 2 from the low five bits and item number 3
    // from 98 >> 5.
    const auto ammo_index = vosk_data_zarn::decode_ammo_index(word & 0x1F);
    if (!ammo_index) {
        return std::unexpected(vosk_network_common::PacketError::InvalidPacket);
    }
    r.ammo_index = *ammo_index;
    // The shift binds tighter than the mask, so this is (word >> 5) & 0x3FF; bit 15 is dropped.
    const std::size_t item_number = word >> 5 & 0x3FF;
    // Number 0 stands for no item and leaves `r.item` as it was, which is empty in a fresh record.
    if (item_number != 0) {
        r.item = vosk_game_common::StackableItem{{vosk_data::ItemType::Material, item_number}, ammo_quantity};
    }
    return {};
}

PacketEncodeResult PacketServerUpdateAmmo::Bits::write(vosk_network_common::PacketWriter& writer,
                                                       const PacketServerUpdateAmmo& r) const {
    const std::size_t item_number = r.item ? r.item->item.item_number : 0;
    // Without this check 1024 would shift to 0x8000, which the reader masks off and takes as no
    // item.
    if (item_number > ammo_item_number_limit) {
        return std::unexpected(out_of_bounds("PacketEquipmentAmmoPart.item_number"));
    }
    // Index 2 with item number 3 gives 2 | 96 = 98. The index has to stay below 32, or it would
    // run into the item number.
    wire::u16.write(writer, static_cast<std::uint16_t>(static_cast<std::size_t>(r.ammo_index) | item_number << 5));
    return {};
}

PacketResult<void> PacketServerUseItem::InventorySlot::read(vosk_network_common::PacketReader& reader,
                                                            std::optional<vosk_game_common::ItemSlot>& slot) const {
    // A failed read is tested here instead of going through VOSK_TRY, so a packet that ends early
    // still yields a record.
    if (const auto code = reader.read_u8()) {
        slot = decode_item_slot(*code);
    }
    return {};
}

void PacketServerUseItem::InventorySlot::write(vosk_network_common::PacketWriter& writer,
                                               const std::optional<vosk_game_common::ItemSlot>& slot) const {
    // No slot means no byte at all, not a 0, which works only while this is the record's last
    // field.
    if (slot) {
        wire::item_slot_u8.write(writer, *slot);
    }
}

} // namespace vosk_network_zarn
