#include "vosk-network-zarn/src/packets/game_client_packets_items.hpp"

#include <limits>

#include "vosk-core/src/overloaded.hpp"
#include "vosk-data-zarn/src/data_decoder.hpp"
#include "vosk-network-zarn/src/packets/common_packets_items.hpp"
#include "vosk-network-zarn/src/packets/common_packets_slots.hpp"
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"
#include "vosk-network-zarn/src/packets/game_client_packets_support.hpp"

namespace vosk_network_zarn {

using namespace game_client_packets::detail;
using vosk_game_common::Item;

namespace {

constexpr std::size_t buy_entry_size = 4;
constexpr std::size_t sell_entry_size = 3;
constexpr std::size_t max_list_entries = std::numeric_limits<std::uint8_t>::max();
constexpr std::uint16_t ammo_item_slot_limit = 0x3FFF;

// An item that must be there: an empty item full form is refused.
PacketResult<Item> read_required_item_full(PacketReader& reader) {
    VOSK_TRY(auto item, read_item_full(reader));
    if (!item) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    return std::move(*item);
}

PacketResult<std::array<ItemSlot, 3>> read_ingredients(PacketReader& reader) {
    VOSK_TRY(const auto first, read_item_slot_u8(reader));
    VOSK_TRY(const auto second, read_item_slot_u8(reader));
    VOSK_TRY(const auto third, read_item_slot_u8(reader));
    return std::array<ItemSlot, 3>{first, second, third};
}

PacketEncodeResult check_ingredients(const std::array<ItemSlot, 3>& ingredients) {
    for (const auto& ingredient : ingredients) {
        VOSK_CHECK(check_item_slot(ingredient, "PacketClientCraftItem.ingredients"));
    }
    return {};
}

void write_ingredients(PacketWriter& writer, const std::array<ItemSlot, 3>& ingredients) {
    for (const auto& ingredient : ingredients) {
        write_item_slot_u8(writer, ingredient);
    }
}

} // namespace

PacketResult<PacketClientNpcStoreTransaction> PacketClientNpcStoreTransaction::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto npc_entity_id, read_entity_id(reader));
    VOSK_TRY(const std::size_t buy_count, reader.read_u8());
    VOSK_TRY(const std::size_t sell_count, reader.read_u8());
    VOSK_TRY(const auto fixed, reader.read_u32());
    (void)fixed;
    if (reader.remaining() < buy_count * buy_entry_size + sell_count * sell_entry_size) {
        return std::unexpected(PacketError::UnexpectedEof);
    }
    PacketClientNpcStoreTransaction record{npc_entity_id, {}, {}};
    record.buy_items.reserve(buy_count);
    record.sell_items.reserve(sell_count);
    for (std::size_t i = 0; i < buy_count; ++i) {
        VOSK_TRY(const auto tab_index, reader.read_u8());
        VOSK_TRY(const auto item_index, reader.read_u8());
        VOSK_TRY(const auto quantity, reader.read_u16());
        record.buy_items.push_back({tab_index, item_index, quantity});
    }
    for (std::size_t i = 0; i < sell_count; ++i) {
        VOSK_TRY(const auto item_slot, read_item_slot_u8(reader));
        VOSK_TRY(const auto quantity, reader.read_u16());
        record.sell_items.push_back({item_slot, quantity});
    }
    return record;
}
vosk_core::Result<Packet> PacketClientNpcStoreTransaction::write() const {
    if (buy_items.size() > max_list_entries) {
        return std::unexpected(out_of_bounds("PacketClientNpcStoreTransaction.buy_items"));
    }
    if (sell_items.size() > max_list_entries) {
        return std::unexpected(out_of_bounds("PacketClientNpcStoreTransaction.sell_items"));
    }
    for (const auto& sell : sell_items) {
        VOSK_CHECK(check_item_slot(sell.item_slot, "PacketClientNpcStoreTransaction.sell_items"));
    }
    PacketWriter writer(command);
    write_entity_id(writer, npc_entity_id);
    writer.write_u8(static_cast<std::uint8_t>(buy_items.size()));
    writer.write_u8(static_cast<std::uint8_t>(sell_items.size()));
    writer.write_u32(0);
    for (const auto& buy : buy_items) {
        writer.write_u8(buy.tab_index);
        writer.write_u8(buy.item_index);
        writer.write_u16(buy.quantity);
    }
    for (const auto& sell : sell_items) {
        write_item_slot_u8(writer, sell.item_slot);
        writer.write_u16(sell.quantity);
    }
    return Packet(std::move(writer));
}

PacketResult<PacketClientUseItem> PacketClientUseItem::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto item_slot, read_item_slot_u16(reader));
    VOSK_TRY(const auto target, read_option_entity_id(reader));
    return PacketClientUseItem{item_slot, target};
}
vosk_core::Result<Packet> PacketClientUseItem::write() const {
    VOSK_CHECK(check_item_slot(item_slot, "PacketClientUseItem.item_slot"));
    PacketWriter writer(command);
    write_item_slot_u16(writer, item_slot);
    write_option_entity_id(writer, target_entity_id);
    return Packet(std::move(writer));
}

PacketResult<PacketClientDropItemFromInventory> PacketClientDropItemFromInventory::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto code, reader.read_u8());
    VOSK_TRY(const auto item_slot, decode_optional_item_slot(code));
    VOSK_TRY(const auto quantity, reader.read_u32());
    return PacketClientDropItemFromInventory{item_slot, quantity};
}
vosk_core::Result<Packet> PacketClientDropItemFromInventory::write() const {
    VOSK_CHECK(check_item_slot(item_slot, "PacketClientDropItemFromInventory.item_slot"));
    PacketWriter writer(command);
    writer.write_u8(item_slot ? static_cast<std::uint8_t>(encode_item_slot(*item_slot)) : std::uint8_t{0});
    writer.write_u32(quantity);
    return Packet(std::move(writer));
}

PacketResult<PacketClientChangeEquipment> PacketClientChangeEquipment::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto equipment_index, read_equipment_index_u16(reader));
    VOSK_TRY(const auto item_slot, read_optional_item_slot_u16(reader));
    return PacketClientChangeEquipment{equipment_index, item_slot};
}
vosk_core::Result<Packet> PacketClientChangeEquipment::write() const {
    VOSK_CHECK(check_item_slot(item_slot, "PacketClientChangeEquipment.item_slot"));
    PacketWriter writer(command);
    write_equipment_index_u16(writer, equipment_index);
    write_optional_item_slot_u16(writer, item_slot);
    return Packet(std::move(writer));
}

PacketResult<PacketClientPickupItemDrop> PacketClientPickupItemDrop::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto target, read_entity_id(reader));
    return PacketClientPickupItemDrop{target};
}
Packet PacketClientPickupItemDrop::write() const {
    PacketWriter writer(command);
    write_entity_id(writer, target_entity_id);
    return writer;
}

PacketResult<PacketClientChangeAmmo> PacketClientChangeAmmo::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto bits, reader.read_u16());
    const auto ammo_index = vosk_data_zarn::decode_ammo_index(bits & 0x3u);
    if (!ammo_index) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    VOSK_TRY(const auto item_slot, decode_optional_item_slot(bits >> 2));
    return PacketClientChangeAmmo{*ammo_index, item_slot};
}
vosk_core::Result<Packet> PacketClientChangeAmmo::write() const {
    VOSK_CHECK(check_item_slot(item_slot, "ChangeAmmoBits.item_slot"));
    const std::size_t code = item_slot ? encode_item_slot(*item_slot) : 0;
    if (code > ammo_item_slot_limit) {
        return std::unexpected(out_of_bounds("ChangeAmmoBits.item_slot"));
    }
    PacketWriter writer(command);
    writer.write_u16(static_cast<std::uint16_t>(static_cast<std::size_t>(ammo_index) | code << 2));
    return Packet(std::move(writer));
}

PacketResult<PacketClientBankOpen> PacketClientBankOpen::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto fixed, reader.read_u8());
    (void)fixed;
    return PacketClientBankOpen{};
}
Packet PacketClientBankOpen::write() const {
    PacketWriter writer(command);
    writer.write_u8(0);
    return writer;
}

PacketResult<PacketClientBankMoveItem> PacketClientBankMoveItem::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto form, reader.read_u8());
    if (form == 0) {
        VOSK_TRY(const auto item_slot, read_item_slot_u8(reader));
        VOSK_TRY(auto item, read_required_item_full(reader));
        VOSK_TRY(const auto premium, reader.read_u8());
        return PacketClientBankMoveItem{Deposit{item_slot, std::move(item), premium != 0}};
    }
    if (form == 1) {
        VOSK_TRY(const auto bank_slot, reader.read_u8());
        VOSK_TRY(auto item, read_required_item_full(reader));
        VOSK_TRY(const auto premium, reader.read_u8());
        return PacketClientBankMoveItem{Withdraw{bank_slot, std::move(item), premium != 0}};
    }
    return std::unexpected(PacketError::InvalidPacket);
}
vosk_core::Result<Packet> PacketClientBankMoveItem::write() const {
    PacketWriter writer(command);
    if (const auto* deposit = std::get_if<Deposit>(&value)) {
        VOSK_CHECK(check_item_slot(deposit->item_slot, "PacketClientBankMoveItem.item_slot"));
        writer.write_u8(0);
        write_item_slot_u8(writer, deposit->item_slot);
        VOSK_CHECK(write_item_full(writer, deposit->item));
        writer.write_u8(deposit->is_premium ? 1 : 0);
    } else {
        const auto& withdraw = std::get<Withdraw>(value);
        writer.write_u8(1);
        writer.write_u8(withdraw.bank_slot);
        VOSK_CHECK(write_item_full(writer, withdraw.item));
        writer.write_u8(withdraw.is_premium ? 1 : 0);
    }
    return Packet(std::move(writer));
}

PacketResult<PacketClientCraftItem> PacketClientCraftItem::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto form, reader.read_u8());
    switch (form) {
    case 1: {
        VOSK_TRY(const auto equipment_index, read_equipment_index_u8(reader));
        VOSK_TRY(const auto item_slot, read_item_slot_u8(reader));
        return PacketClientCraftItem{CraftInsertGem{equipment_index, item_slot}};
    }
    case 2: {
        VOSK_TRY(const auto skill_slot, read_skill_slot_u8(reader));
        VOSK_TRY(const auto item_slot, read_item_slot_u8(reader));
        return PacketClientCraftItem{CraftSkillDisassemble{skill_slot, item_slot}};
    }
    case 3: {
        VOSK_TRY(const auto npc_entity_id, read_entity_id(reader));
        VOSK_TRY(const auto item_slot, read_item_slot_u8(reader));
        return PacketClientCraftItem{CraftNpcDisassemble{npc_entity_id, item_slot}};
    }
    case 4: {
        VOSK_TRY(const auto skill_slot, read_skill_slot_u8(reader));
        VOSK_TRY(const auto item_slot, read_item_slot_u8(reader));
        VOSK_TRY(const auto ingredients, read_ingredients(reader));
        return PacketClientCraftItem{CraftSkillUpgradeItem{skill_slot, item_slot, ingredients}};
    }
    case 5: {
        VOSK_TRY(const auto npc_entity_id, read_entity_id(reader));
        VOSK_TRY(const auto item_slot, read_item_slot_u8(reader));
        VOSK_TRY(const auto ingredients, read_ingredients(reader));
        return PacketClientCraftItem{CraftNpcUpgradeItem{npc_entity_id, item_slot, ingredients}};
    }
    default:
        return std::unexpected(PacketError::InvalidPacket);
    }
}
vosk_core::Result<Packet> PacketClientCraftItem::write() const {
    PacketWriter writer(command);
    const auto encoded =
        std::visit(vosk_core::Overloaded{
                       [&](const CraftInsertGem& craft) -> PacketEncodeResult {
                           VOSK_CHECK(check_item_slot(craft.item_slot, "PacketClientCraftItem.item_slot"));
                           writer.write_u8(1);
                           write_equipment_index_u8(writer, craft.equipment_index);
                           write_item_slot_u8(writer, craft.item_slot);
                           return {};
                       },
                       [&](const CraftSkillDisassemble& craft) -> PacketEncodeResult {
                           VOSK_CHECK(check_item_slot(craft.item_slot, "PacketClientCraftItem.item_slot"));
                           VOSK_CHECK(check_skill_slot(craft.skill_slot, "PacketClientCraftItem.skill_slot"));
                           writer.write_u8(2);
                           write_skill_slot_u8(writer, craft.skill_slot);
                           write_item_slot_u8(writer, craft.item_slot);
                           return {};
                       },
                       [&](const CraftNpcDisassemble& craft) -> PacketEncodeResult {
                           VOSK_CHECK(check_item_slot(craft.item_slot, "PacketClientCraftItem.item_slot"));
                           writer.write_u8(3);
                           write_entity_id(writer, craft.npc_entity_id);
                           write_item_slot_u8(writer, craft.item_slot);
                           return {};
                       },
                       [&](const CraftSkillUpgradeItem& craft) -> PacketEncodeResult {
                           VOSK_CHECK(check_item_slot(craft.item_slot, "PacketClientCraftItem.item_slot"));
                           VOSK_CHECK(check_skill_slot(craft.skill_slot, "PacketClientCraftItem.skill_slot"));
                           VOSK_CHECK(check_ingredients(craft.ingredients));
                           writer.write_u8(4);
                           write_skill_slot_u8(writer, craft.skill_slot);
                           write_item_slot_u8(writer, craft.item_slot);
                           write_ingredients(writer, craft.ingredients);
                           return {};
                       },
                       [&](const CraftNpcUpgradeItem& craft) -> PacketEncodeResult {
                           VOSK_CHECK(check_item_slot(craft.item_slot, "PacketClientCraftItem.item_slot"));
                           VOSK_CHECK(check_ingredients(craft.ingredients));
                           writer.write_u8(5);
                           write_entity_id(writer, craft.npc_entity_id);
                           write_item_slot_u8(writer, craft.item_slot);
                           write_ingredients(writer, craft.ingredients);
                           return {};
                       },
                   },
                   value);
    VOSK_CHECK(encoded);
    return Packet(std::move(writer));
}

PacketResult<PacketClientPersonalStoreListItems> PacketClientPersonalStoreListItems::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto store, read_entity_id(reader));
    return PacketClientPersonalStoreListItems{store};
}
Packet PacketClientPersonalStoreListItems::write() const {
    PacketWriter writer(command);
    write_entity_id(writer, store_entity_id);
    return writer;
}

PacketResult<PacketClientPersonalStoreBuyItem> PacketClientPersonalStoreBuyItem::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto store, read_entity_id(reader));
    VOSK_TRY(const auto count, reader.read_u8());
    if (count != 1) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    VOSK_TRY(const auto store_slot_index, reader.read_u8());
    VOSK_TRY(auto item, read_required_item_full(reader));
    return PacketClientPersonalStoreBuyItem{store, store_slot_index, std::move(item)};
}
vosk_core::Result<Packet> PacketClientPersonalStoreBuyItem::write() const {
    PacketWriter writer(command);
    write_entity_id(writer, store_entity_id);
    writer.write_u8(1);
    writer.write_u8(store_slot_index);
    VOSK_CHECK(write_item_full(writer, buy_item));
    return Packet(std::move(writer));
}

PacketResult<PacketClientChangeVehiclePart> PacketClientChangeVehiclePart::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto part, read_vehicle_part_index_u16(reader));
    VOSK_TRY(const auto item_slot, read_optional_item_slot_u16(reader));
    return PacketClientChangeVehiclePart{part, item_slot};
}
vosk_core::Result<Packet> PacketClientChangeVehiclePart::write() const {
    VOSK_CHECK(check_item_slot(item_slot, "PacketClientChangeVehiclePart.item_slot"));
    PacketWriter writer(command);
    write_vehicle_part_index_u16(writer, vehicle_part_index);
    write_optional_item_slot_u16(writer, item_slot);
    return Packet(std::move(writer));
}

PacketResult<PacketClientRepairItemUsingItem> PacketClientRepairItemUsingItem::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto use_item_slot, read_item_slot_u16(reader));
    VOSK_TRY(const auto item_slot, read_item_slot_u16(reader));
    return PacketClientRepairItemUsingItem{use_item_slot, item_slot};
}
vosk_core::Result<Packet> PacketClientRepairItemUsingItem::write() const {
    VOSK_CHECK(check_item_slot(use_item_slot, "PacketClientRepairItemUsingItem.use_item_slot"));
    VOSK_CHECK(check_item_slot(item_slot, "PacketClientRepairItemUsingItem.item_slot"));
    PacketWriter writer(command);
    write_item_slot_u16(writer, use_item_slot);
    write_item_slot_u16(writer, item_slot);
    return Packet(std::move(writer));
}

PacketResult<PacketClientRepairItemUsingNpc> PacketClientRepairItemUsingNpc::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto npc, read_entity_id(reader));
    VOSK_TRY(const auto item_slot, read_item_slot_u16(reader));
    return PacketClientRepairItemUsingNpc{npc, item_slot};
}
vosk_core::Result<Packet> PacketClientRepairItemUsingNpc::write() const {
    VOSK_CHECK(check_item_slot(item_slot, "PacketClientRepairItemUsingNpc.item_slot"));
    PacketWriter writer(command);
    write_entity_id(writer, npc_entity_id);
    write_item_slot_u16(writer, item_slot);
    return Packet(std::move(writer));
}

} // namespace vosk_network_zarn
