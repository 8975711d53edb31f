#include "vosk-network-zarn/src/packets/game_server_packets_item.hpp"

#include "vosk-data-zarn/src/data_decoder.hpp"
#include "vosk-network-zarn/src/packets/common_packets_items.hpp"
#include "vosk-network-zarn/src/packets/common_packets_slots.hpp"
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_entity_support.hpp"

namespace vosk_network_zarn {
namespace {

using game_server_packets::detail::narrow;
using vosk_data::EquipmentIndex;
using vosk_data::ItemType;
using vosk_game_common::Item;
using vosk_game_common::ItemSlot;
using vosk_game_common::Money;
using vosk_game_common::StackableItem;
using vosk_network_common::PacketError;

constexpr std::uint32_t ammo_quantity = 999;
constexpr std::size_t ammo_item_number_limit = 1023;

ItemType equipment_item_type(EquipmentIndex index) noexcept {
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
        return ItemType::Jewellery;
    }
}

PacketResult<std::optional<std::uint16_t>> read_run_speed(PacketReader& reader) {
    if (reader.remaining() < 2) {
        return std::optional<std::uint16_t>();
    }
    VOSK_TRY(const auto speed, reader.read_u16());
    return std::optional(speed);
}

void write_run_speed(PacketWriter& writer, std::optional<std::uint16_t> run_speed) {
    if (run_speed) {
        writer.write_u16(*run_speed);
    }
}

} // namespace

PacketResult<PacketServerRewardItems> PacketServerRewardItems::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    VOSK_TRY(auto items, read_item_slot_list(reader));
    return PacketServerRewardItems{std::move(items)};
}

vosk_core::Result<Packet> PacketServerRewardItems::write() const {
    PacketWriter writer(command);
    VOSK_CHECK(write_item_slot_list(writer, items, "PacketServerRewardItems.items"));
    return Packet(std::move(writer));
}

PacketResult<PacketServerUpdateInventory> PacketServerUpdateInventory::read(const Packet& packet) {
    if (packet.command != command && packet.command != command_with_money) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    PacketReader reader(packet);
    PacketServerUpdateInventory update;
    if (packet.command == command_with_money) {
        VOSK_TRY(const auto money, reader.read_i64());
        update.money = Money{money};
    }
    VOSK_TRY(update.items, read_item_slot_list(reader));
    return update;
}

vosk_core::Result<Packet> PacketServerUpdateInventory::write() const {
    PacketWriter writer(money ? command_with_money : command);
    if (money) {
        writer.write_i64(money->value);
    }
    VOSK_CHECK(write_item_slot_list(writer, items, "PacketServerUpdateInventory.items"));
    return Packet(std::move(writer));
}

PacketResult<PacketServerUpdateEquipment> PacketServerUpdateEquipment::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    PacketServerUpdateEquipment update;
    VOSK_TRY(update.entity_id, read_entity_id(reader));
    VOSK_TRY(update.equipment_index, read_equipment_index_u16(reader));
    VOSK_TRY(update.item, read_equipment_item_part(reader, equipment_item_type(update.equipment_index)));
    VOSK_TRY(update.run_speed, read_run_speed(reader));
    return update;
}

vosk_core::Result<Packet> PacketServerUpdateEquipment::write() const {
    PacketWriter writer(command);
    write_entity_id(writer, entity_id);
    write_equipment_index_u16(writer, equipment_index);
    VOSK_CHECK(write_equipment_item_part(writer, item));
    write_run_speed(writer, run_speed);
    return Packet(std::move(writer));
}

PacketResult<PacketServerUpdateAmmo> PacketServerUpdateAmmo::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    PacketServerUpdateAmmo update;
    VOSK_TRY(update.entity_id, read_entity_id(reader));
    VOSK_TRY(const auto word, reader.read_u16());
    const auto ammo_index = vosk_data_zarn::decode_ammo_index(word & 0x1F);
    if (!ammo_index) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    update.ammo_index = *ammo_index;
    const std::size_t item_number = word >> 5 & 0x3FF;
    if (item_number != 0) {
        update.item = StackableItem{{ItemType::Material, item_number}, ammo_quantity};
    }
    return update;
}

vosk_core::Result<Packet> PacketServerUpdateAmmo::write() const {
    PacketWriter writer(command);
    write_entity_id(writer, entity_id);
    const std::size_t item_number = item ? item->item.item_number : 0;
    if (item_number > ammo_item_number_limit) {
        return std::unexpected(out_of_bounds("PacketEquipmentAmmoPart.item_number"));
    }
    writer.write_u16(static_cast<std::uint16_t>(static_cast<std::size_t>(ammo_index) | item_number << 5));
    return Packet(std::move(writer));
}

PacketResult<PacketServerUpdateVehiclePart> PacketServerUpdateVehiclePart::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    PacketServerUpdateVehiclePart update;
    VOSK_TRY(update.entity_id, read_entity_id(reader));
    VOSK_TRY(update.vehicle_part_index, read_vehicle_part_index_u16(reader));
    VOSK_TRY(update.item, read_equipment_item_part(reader, ItemType::Vehicle));
    VOSK_TRY(update.run_speed, read_run_speed(reader));
    return update;
}

vosk_core::Result<Packet> PacketServerUpdateVehiclePart::write() const {
    PacketWriter writer(command);
    write_entity_id(writer, entity_id);
    write_vehicle_part_index_u16(writer, vehicle_part_index);
    VOSK_CHECK(write_equipment_item_part(writer, item));
    write_run_speed(writer, run_speed);
    return Packet(std::move(writer));
}

PacketResult<PacketServerUpdateItemLife> PacketServerUpdateItemLife::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    PacketServerUpdateItemLife update;
    VOSK_TRY(update.item_slot, read_item_slot_u16(reader));
    VOSK_TRY(update.life, reader.read_u16());
    return update;
}

Packet PacketServerUpdateItemLife::write() const {
    PacketWriter writer(command);
    write_item_slot_u16(writer, item_slot);
    writer.write_u16(life);
    return writer;
}

PacketResult<PacketServerUseItem> PacketServerUseItem::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    PacketServerUseItem use;
    VOSK_TRY(use.entity_id, read_entity_id(reader));
    VOSK_TRY(use.item.item_number, reader.read_u16());
    use.item.item_type = ItemType::Consumable;
    if (const auto code = reader.read_u8()) {
        use.inventory_slot = decode_item_slot(*code);
    }
    return use;
}

vosk_core::Result<Packet> PacketServerUseItem::write() const {
    VOSK_TRY(const auto item_number, narrow<std::uint16_t>(item.item_number, "PacketServerUseItem.item"));
    PacketWriter writer(command);
    write_entity_id(writer, entity_id);
    writer.write_u16(item_number);
    if (inventory_slot) {
        write_item_slot_u8(writer, *inventory_slot);
    }
    return Packet(std::move(writer));
}

PacketResult<PacketServerPickupItemDropResult> PacketServerPickupItemDropResult::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    PacketServerPickupItemDropResult pickup;
    VOSK_TRY(pickup.drop_entity_id, read_entity_id(reader));
    VOSK_TRY(const auto result, reader.read_u8());
    switch (result) {
    case 0:
        break;
    case 2:
        pickup.result = PickupItemDropError::NoPermission;
        return pickup;
    case 3:
        pickup.result = PickupItemDropError::InventoryFull;
        return pickup;
    default:
        pickup.result = PickupItemDropError::NotExist;
        return pickup;
    }
    VOSK_TRY(const auto slot_code, reader.read_u16());
    VOSK_TRY(const auto dropped, read_item_or_money_full(reader));
    if (!dropped) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    if (const auto* money = std::get_if<Money>(&dropped->value)) {
        pickup.result = *money;
        return pickup;
    }
    const auto slot = decode_item_slot(slot_code);
    if (!slot) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    pickup.result = PickedUpItem{*slot, std::get<Item>(dropped->value)};
    return pickup;
}

vosk_core::Result<Packet> PacketServerPickupItemDropResult::write() const {
    PacketWriter writer(command);
    write_entity_id(writer, drop_entity_id);
    if (const auto* error = std::get_if<PickupItemDropError>(&result)) {
        writer.write_u8(static_cast<std::uint8_t>(static_cast<unsigned>(*error) + 1));
        writer.write_u16(0);
        writer.write_u16(0);
        writer.write_u32(0);
    } else if (const auto* money = std::get_if<Money>(&result)) {
        writer.write_u8(0);
        writer.write_u16(0);
        write_item_full_money(writer, *money);
    } else {
        const auto& picked = std::get<PickedUpItem>(result);
        writer.write_u8(0);
        write_item_slot_u16(writer, picked.item_slot);
        VOSK_CHECK(write_item_full(writer, picked.item));
    }
    return Packet(std::move(writer));
}

} // namespace vosk_network_zarn
