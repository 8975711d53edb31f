// The readers of the game server's character and item packets. An input is a little-endian u16
// command followed by the payload; a record that reads is written back.

#include <cstring>

#include "fuzz/fuzz_target.hpp"
#include "fuzz/packet_fuzz_input.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_character.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_character_data.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_item.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_item_services.hpp"

namespace {

using namespace vosk_network_zarn;
using vosk_fuzz::input_of;
using vosk_fuzz::read_and_write;
using vosk_network_common::Packet;

} // namespace

// Makes a packet from the input and offers it to the listed records; one that reads is also
// written back, which covers the writers with values that came from arbitrary bytes. The inventory
// update is handled a second time because it has another command. The seeds are filled records,
// written to packets and turned into inputs by input_of, and together they cover every record in
// the list.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = vosk_fuzz::packet_from_input(data, size);
    if (!input) {
        return 0;
    }
    const Packet& packet = *input;
    vosk_fuzz::read_and_write_each<
        game_server_packets::PacketConnectionReply, PacketServerLogoutResult, PacketServerJoinZone,
        PacketServerUpdateMoney, PacketServerRewardMoney, PacketServerSelectCharacter, PacketServerCharacterInventory,
        PacketServerCharacterQuestData, PacketServerRewardItems, PacketServerUpdateInventory,
        PacketServerUpdateEquipment, PacketServerUpdateAmmo, PacketServerUpdateVehiclePart, PacketServerUpdateItemLife,
        PacketServerUseItem, PacketServerPickupItemDropResult, PacketServerBankOpen, PacketServerBankTransaction,
        PacketServerNpcStoreTransactionError, PacketServerRepairedItemUsingNpc, PacketServerCraftItem>(packet);
    // PacketServerUpdateInventory is also sent under a second command, command_with_money. This
    // branch passes such a packet to the same record, so both forms are read and written.
    if (packet.command == PacketServerUpdateInventory::command_with_money) {
        read_and_write<PacketServerUpdateInventory>(packet);
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using vosk_data::ItemType;
    using vosk_game_common::EquipmentItem;
    using vosk_game_common::Item;
    using vosk_game_common::ItemSlot;
    using vosk_game_common::StackableItem;
    const Item potion{StackableItem{{ItemType::Consumable, 4}, 10}};
    const EquipmentItem hat{.item = {ItemType::Head, 3}, .life = 1000};
    const ItemSlot slot{ItemSlot::Inventory{vosk_game_common::InventoryPageType::Consumables, 1}};
    // The same slot appears once with an item and once with none, so both the filled and the empty
    // form of an entry are written.
    const ItemSlotList items = {{slot, potion}, {slot, std::nullopt}};

    PacketServerSelectCharacter character;
    character.character_info.name = "Seed";
    // The four pages have to be added before a skill is put into page 1 below, as that line
    // indexes a page that must already exist.
    for (std::size_t page = 0; page < 4; ++page) {
        character.skill_list.pages.emplace_back(page, 30);
    }
    character.skill_list.pages[1].skills[2] = vosk_data::SkillId(9);
    character.equipment.equipped_items[1] = hat;
    character.hotbar.pages[0][0] = vosk_game_common::HotbarSlot{vosk_game_common::HotbarSlot::Inventory{slot}};
    PacketServerCharacterInventory inventory;
    // The potion lies in the place that slot names, index 1 of the consumables, so the seeds agree
    // with one another.
    inventory.inventory.consumables.slots[1] = potion;
    inventory.equipment.equipped_items[1] = hat;
    PacketServerCharacterQuestData quest;
    // The quest must be set before the next line reaches through it with the arrow to place an
    // item, because an empty entry has nothing to point to.
    quest.quest_state.active_quests[0] = vosk_game_common::ActiveQuest(5);
    quest.quest_state.active_quests[0]->items[0] = potion;

    // Records with a choice inside appear once for each form used: the inventory update with money
    // and without, the pickup result with an item and with money. The vehicle part update leaves
    // both optional values empty, while the equipment update fills its own, and the bank list
    // pairs a filled place 0 with an empty place 1.
    return {
        input_of(game_server_packets::PacketConnectionReply{0, 7, 9}.write()),
        input_of(PacketServerLogoutResult{std::chrono::seconds(5)}.write()),
        input_of(PacketServerJoinZone{}.write()),
        input_of(PacketServerUpdateMoney{{100}}.write()),
        input_of(PacketServerRewardMoney{{100}}.write()),
        input_of(character.write()),
        input_of(inventory.write()),
        input_of(quest.write()),
        input_of(PacketServerRewardItems{items}.write()),
        input_of(PacketServerUpdateInventory{items, vosk_game_common::Money{5}}.write()),
        input_of(PacketServerUpdateInventory{items, std::nullopt}.write()),
        input_of(PacketServerUpdateEquipment{{1}, vosk_data::EquipmentIndex::Head, hat, 300}.write()),
        input_of(PacketServerUpdateAmmo{{1}, vosk_data::AmmoIndex::Arrow, StackableItem{{ItemType::Material, 3}, 999}}
                     .write()),
        input_of(PacketServerUpdateVehiclePart{{1}, vosk_data::VehiclePartIndex::Engine, std::nullopt, std::nullopt}
                     .write()),
        input_of(PacketServerUpdateItemLife{slot, 500}.write()),
        input_of(PacketServerUseItem{{1}, {ItemType::Consumable, 4}, slot}.write()),
        input_of(PacketServerPickupItemDropResult{{2}, PacketServerPickupItemDropResult::PickedUpItem{slot, potion}}
                     .write()),
        input_of(PacketServerPickupItemDropResult{{2}, vosk_game_common::Money{20}}.write()),
        input_of(PacketServerBankOpen{PacketServerBankOpen::SetItems{{{0, potion}, {1, std::nullopt}}}}.write()),
        input_of(PacketServerBankTransaction{slot, potion, vosk_game_common::Money{1}, 4, std::nullopt}.write()),
        input_of(PacketServerNpcStoreTransactionError{NpcStoreTransactionError::NpcNotFound}.write()),
        input_of(PacketServerRepairedItemUsingNpc{slot, potion, {5}}.write()),
        input_of(PacketServerCraftItem{PacketServerCraftItem::InsertGem{items}}.write()),
    };
}
