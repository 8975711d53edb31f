// Item packets: inventory and equipment updates, rewards, item use, pick-ups, the bank, crafting,
// store errors and repairs.

#include "src/protocol/zarn/game_client_incoming_parts.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_item.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_item_services.hpp"

namespace vosk_client::game_client_incoming {

namespace zarn = vosk_network_zarn;

namespace {

// Spelled out as a number because this reply has no packet type to take the command from. It must
// differ from every other case label in decode_item_packet, or the switch will not compile.
constexpr std::uint16_t repaired_item_using_item_command = 0x7cb;

using BankItems = std::vector<std::pair<std::uint8_t, std::optional<vosk_game_common::Item>>>;

// Bank slot numbers are one byte on the wire.
BankItems bank_items(zarn::IndexedItemList items) {
    BankItems out;
    out.reserve(items.size());
    for (auto& [slot, item] : items) {
        // Slots 0 to 255 pass through the cast unchanged, so slot 37 stays 37. Order is kept, and
        // an entry without an item stays in the list as an empty optional paired with its slot.
        out.emplace_back(static_cast<std::uint8_t>(slot), std::move(item));
    }
    return out;
}

// The variant decides the message: a full set of items, an update of some slots, or, for anything
// else it holds, a plain opening without items. Taking the packet by value lets the lists be moved
// out through the pointers.
ServerMessage bank_open_message(zarn::PacketServerBankOpen p) {
    using Bank = zarn::PacketServerBankOpen;
    if (auto* set = std::get_if<Bank::SetItems>(&p.value)) {
        return ServerMessage{msg::BankSetItems{bank_items(std::move(set->items))}};
    }
    if (auto* update = std::get_if<Bank::UpdateItems>(&p.value)) {
        return ServerMessage{msg::BankUpdateItems{bank_items(std::move(update->items))}};
    }
    return ServerMessage{msg::BankOpen{}};
}

// All three outcomes carry the drop's entity id, which ties the answer to the drop it concerns.
ServerMessage pickup_message(zarn::PacketServerPickupItemDropResult p) {
    using Result = zarn::PacketServerPickupItemDropResult;
    if (auto* item = std::get_if<Result::PickedUpItem>(&p.result)) {
        return ServerMessage{msg::PickupDropItem{p.drop_entity_id, item->item_slot, std::move(item->item)}};
    }
    if (const auto* money = std::get_if<vosk_game_common::Money>(&p.result)) {
        return ServerMessage{msg::PickupDropMoney{p.drop_entity_id, *money}};
    }
    // std::get throws if the variant holds another type, so an outcome added to the packet needs
    // its own branch above this line.
    return ServerMessage{
        msg::PickupDropError{p.drop_entity_id, std::get<vosk_game_common::PickupItemDropError>(p.result)}};
}

// Works like pickup_message: the success type is tested first, and what remains has to be the
// error type, since std::get throws otherwise.
ServerMessage craft_message(zarn::PacketServerCraftItem p) {
    if (auto* gem = std::get_if<zarn::PacketServerCraftItem::InsertGem>(&p.result)) {
        return ServerMessage{msg::CraftInsertGem{std::move(gem->update_items)}};
    }
    return ServerMessage{msg::CraftInsertGemError{std::get<vosk_game_common::CraftInsertGemError>(p.result)}};
}

ServerMessage use_item_message(zarn::PacketServerUseItem p) {
    // The slot decides which message is built. Slot 0 still counts as present, because the test
    // asks whether the optional is filled and not what it holds.
    if (p.inventory_slot) {
        return ServerMessage{msg::UseInventoryItem{p.entity_id, p.item, *p.inventory_slot}};
    }
    return ServerMessage{msg::UseItem{p.entity_id, p.item}};
}

// Relies on decode_item_packet to pass only its four commands. The default case reads the packet
// as an item life update without looking at the command.
Decoded decode_equipment(const Packet& packet) {
    switch (packet.command) {
    case zarn::PacketServerUpdateEquipment::command:
        return decode_message<zarn::PacketServerUpdateEquipment>(packet, [](zarn::PacketServerUpdateEquipment p) {
            return msg::UpdateEquipment{p.entity_id, p.equipment_index, std::move(p.item)};
        });
    case zarn::PacketServerUpdateVehiclePart::command:
        return decode_message<zarn::PacketServerUpdateVehiclePart>(packet, [](zarn::PacketServerUpdateVehiclePart p) {
            return msg::UpdateVehiclePart{p.entity_id, p.vehicle_part_index, std::move(p.item)};
        });
    case zarn::PacketServerUpdateAmmo::command:
        return decode_message<zarn::PacketServerUpdateAmmo>(packet, [](zarn::PacketServerUpdateAmmo p) {
            return msg::UpdateAmmo{p.entity_id, p.ammo_index, std::move(p.item)};
        });
    default:
        return decode_message<zarn::PacketServerUpdateItemLife>(packet, [](zarn::PacketServerUpdateItemLife p) {
            return msg::UpdateItemLife{p.item_slot, p.life};
        });
    }
}

// Follows the same rule as decode_equipment, with the NPC repair reply as the default. A service
// command added to the caller needs a case here, or it would be read as a repair.
Decoded decode_services(const Packet& packet) {
    switch (packet.command) {
    case zarn::PacketServerBankOpen::command:
        return decode_message<zarn::PacketServerBankOpen>(packet, bank_open_message);
    case zarn::PacketServerBankTransaction::command:
        return decode_message<zarn::PacketServerBankTransaction>(packet, [](zarn::PacketServerBankTransaction p) {
            // One message carries both sides of the transaction, the inventory slot with its item
            // and money and the bank slot with its item, so the receiver gets them together.
            return msg::BankTransaction{p.inventory_item_slot, std::move(p.inventory_item), p.inventory_money,
                                        p.bank_slot, std::move(p.bank_item)};
        });
    case zarn::PacketServerCraftItem::command:
        return decode_message<zarn::PacketServerCraftItem>(packet, craft_message);
    case zarn::PacketServerNpcStoreTransactionError::command:
        return decode_message<zarn::PacketServerNpcStoreTransactionError>(
            packet,
            [](zarn::PacketServerNpcStoreTransactionError p) { return msg::NpcStoreTransactionError{p.error}; });
    default:
        return decode_message<zarn::PacketServerRepairedItemUsingNpc>(
            packet, [](zarn::PacketServerRepairedItemUsingNpc p) {
                return msg::RepairedItemUsingNpc{p.item_slot, std::move(p.item), p.updated_money};
            });
    }
}

} // namespace

// Simple packets are decoded here and two families go to the helpers. It is asked third, after the
// entity and character decoders.
Decoded decode_item_packet(const Packet& packet) {
    switch (packet.command) {
    // Both commands use one reader, and the money field is passed on as that reader left it.
    case zarn::PacketServerUpdateInventory::command_with_money:
    case zarn::PacketServerUpdateInventory::command:
        return decode_message<zarn::PacketServerUpdateInventory>(packet, [](zarn::PacketServerUpdateInventory p) {
            return msg::UpdateInventory{std::move(p.items), p.money};
        });
    case zarn::PacketServerRewardItems::command:
        return decode_message<zarn::PacketServerRewardItems>(
            packet, [](zarn::PacketServerRewardItems p) { return msg::RewardItems{std::move(p.items)}; });
    case zarn::PacketServerUseItem::command:
        return decode_message<zarn::PacketServerUseItem>(packet, use_item_message);
    case zarn::PacketServerPickupItemDropResult::command:
        return decode_message<zarn::PacketServerPickupItemDropResult>(packet, pickup_message);
    case zarn::PacketServerUpdateEquipment::command:
    case zarn::PacketServerUpdateVehiclePart::command:
    case zarn::PacketServerUpdateAmmo::command:
    case zarn::PacketServerUpdateItemLife::command:
        return decode_equipment(packet);
    case zarn::PacketServerBankOpen::command:
    case zarn::PacketServerBankTransaction::command:
    case zarn::PacketServerCraftItem::command:
    case zarn::PacketServerNpcStoreTransactionError::command:
    case zarn::PacketServerRepairedItemUsingNpc::command:
        return decode_services(packet);
    case repaired_item_using_item_command:
        log_unimplemented_repair(packet);
        // NoMessage ends the search in translate_packet. UnhandledPacket would send the packet on
        // to the remaining decoders even though it has been logged here.
        return Decoded(protocol::NoMessage{});
    default:
        return Decoded(protocol::UnhandledPacket{});
    }
}

} // namespace vosk_client::game_client_incoming
