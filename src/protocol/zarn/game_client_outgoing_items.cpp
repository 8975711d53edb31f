// Item, store, crafting, bank and repair requests into their packets.

#include "src/protocol/zarn/game_client_outgoing_narrow.hpp"
#include "src/protocol/zarn/game_client_outgoing_parts.hpp"
#include "vosk-network-zarn/src/packets/game_client_packets.hpp"

namespace vosk_client::game_client_outgoing {

namespace zarn = vosk_network_zarn;
using Craft = zarn::PacketClientCraftItem;

// Like the other encoders here without a range check, this one passes the message fields straight
// into the record, so an error can come only from `write()`.
Encoded encode(const msg::ChangeAmmo& m) {
    return zarn::PacketClientChangeAmmo{m.ammo_index, m.item_slot}.write();
}

Encoded encode(const msg::ChangeEquipment& m) {
    return zarn::PacketClientChangeEquipment{m.equipment_index, m.item_slot}.write();
}

Encoded encode(const msg::ChangeVehiclePart& m) {
    return zarn::PacketClientChangeVehiclePart{m.vehicle_part_index, m.item_slot}.write();
}

Encoded encode(const msg::PickupItemDrop& m) {
    return zarn::PacketClientPickupItemDrop{m.target_entity_id}.write();
}

Encoded encode(const msg::PersonalStoreListItems& m) {
    return zarn::PacketClientPersonalStoreListItems{m.store_entity_id}.write();
}

// The message holds a wider slot index than the packet. A slot of 255 still fits the byte, while
// 256 makes `narrow` return an error naming the field, and no packet is written.
Encoded encode(const msg::PersonalStoreBuyItem& m) {
    VOSK_TRY(const auto slot,
             narrow<std::uint8_t>(m.store_slot_index, "PacketClientPersonalStoreBuyItem.store_slot_index"));
    return zarn::PacketClientPersonalStoreBuyItem{m.store_entity_id, slot, m.buy_item}.write();
}

// Drops of items and of money share one packet type. Here the slot is present, and the number is
// how many items of that slot to drop.
Encoded encode(const msg::DropItem& m) {
    VOSK_TRY(const auto quantity, narrow<std::uint32_t>(m.quantity, "PacketClientDropItemFromInventory.quantity"));
    return zarn::PacketClientDropItemFromInventory{m.item_slot, quantity}.write();
}

// Money is marked by the missing slot: `std::nullopt` goes where `DropItem` puts its slot, and the
// amount takes the quantity field. An amount above 4294967295 is an error, not a truncated drop.
Encoded encode(const msg::DropMoney& m) {
    VOSK_TRY(const auto amount, narrow<std::uint32_t>(m.quantity, "PacketClientDropItemFromInventory.quantity"));
    return zarn::PacketClientDropItemFromInventory{std::nullopt, amount}.write();
}

Encoded encode(const msg::UseItem& m) {
    return zarn::PacketClientUseItem{m.item_slot, m.target_entity_id}.write();
}

// Converts both lists entry by entry and writes only after all have passed. One value out of range
// ends the whole request with its error, so a transaction is never sent with part of its entries.
Encoded encode(const msg::NpcStoreTransaction& m) {
    zarn::PacketClientNpcStoreTransaction packet{m.npc_entity_id, {}, {}};
    packet.buy_items.reserve(m.buy_items.size());
    for (const auto& buy : m.buy_items) {
        VOSK_TRY(const auto tab, narrow<std::uint8_t>(buy.tab_index, "PacketClientNpcStoreBuyItem.tab_index"));
        VOSK_TRY(const auto index, narrow<std::uint8_t>(buy.item_index, "PacketClientNpcStoreBuyItem.item_index"));
        // Quantities are 16 bits wide for buying and selling alike: 65535 passes and 65536 fails
        // the transaction.
        VOSK_TRY(const auto quantity, narrow<std::uint16_t>(buy.quantity, "PacketClientNpcStoreBuyItem.quantity"));
        packet.buy_items.push_back({tab, index, quantity});
    }
    packet.sell_items.reserve(m.sell_items.size());
    for (const auto& [slot, quantity] : m.sell_items) {
        VOSK_TRY(const auto count, narrow<std::uint16_t>(quantity, "PacketClientNpcStoreSellItem.quantity"));
        packet.sell_items.push_back({slot, count});
    }
    return packet.write();
}

// The five crafting requests share one packet type, and the nested alternative passed to `Craft`
// tells them apart.
Encoded encode(const msg::CraftInsertGem& m) {
    return Craft{Craft::CraftInsertGem{m.equipment_index, m.item_slot}}.write();
}

// The skill forms of disassembling and upgrading identify their source by skill slot, the NPC
// forms by the NPC's entity id; the item slot follows in both.
Encoded encode(const msg::CraftSkillDisassemble& m) {
    return Craft{Craft::CraftSkillDisassemble{m.skill_slot, m.item_slot}}.write();
}

Encoded encode(const msg::CraftNpcDisassemble& m) {
    return Craft{Craft::CraftNpcDisassemble{m.npc_entity_id, m.item_slot}}.write();
}

Encoded encode(const msg::CraftSkillUpgradeItem& m) {
    return Craft{Craft::CraftSkillUpgradeItem{m.skill_slot, m.item_slot, m.ingredients}}.write();
}

Encoded encode(const msg::CraftNpcUpgradeItem& m) {
    return Craft{Craft::CraftNpcUpgradeItem{m.npc_entity_id, m.item_slot, m.ingredients}}.write();
}

Encoded encode(const msg::BankOpen&) {
    return zarn::PacketClientBankOpen{}.write();
}

Encoded encode(const msg::BankDepositItem& m) {
    return zarn::PacketClientBankMoveItem{zarn::PacketClientBankMoveItem::Deposit{m.item_slot, m.item, m.is_premium}}
        .write();
}

// Deposits and withdrawals are alternatives of the same packet. A withdrawal names a bank slot,
// which must fit a byte, while a deposit names the item's own slot and needs no check.
Encoded encode(const msg::BankWithdrawItem& m) {
    VOSK_TRY(const auto bank_slot, narrow<std::uint8_t>(m.bank_slot, "PacketClientBankMoveItem.bank_slot"));
    return zarn::PacketClientBankMoveItem{zarn::PacketClientBankMoveItem::Withdraw{bank_slot, m.item, m.is_premium}}
        .write();
}

// The slot of the item used for the repair comes first, then the slot of the item being repaired.
Encoded encode(const msg::RepairItemUsingItem& m) {
    return zarn::PacketClientRepairItemUsingItem{m.use_item_slot, m.item_slot}.write();
}

Encoded encode(const msg::RepairItemUsingNpc& m) {
    return zarn::PacketClientRepairItemUsingNpc{m.npc_entity_id, m.item_slot}.write();
}

} // namespace vosk_client::game_client_outgoing
