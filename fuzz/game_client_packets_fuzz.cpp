// The server-side readers of the game client's packets, as the fake game server runs them, over
// arbitrary payloads. The first two bytes pick the command (little-endian) and with it the reader;
// the rest is the payload.

#include "fuzz/fuzz_target.hpp"
#include "fuzz/packet_fuzz_input.hpp"
#include "vosk-network-zarn/src/packets/game_client_packets.hpp"

namespace {

using namespace vosk_network_zarn;
using vosk_fuzz::input_of;
using vosk_network_common::Packet;
using vosk_network_zarn::game_client_packets::PacketClientClanCommand;
using vosk_network_zarn::game_client_packets::PacketClientConnectRequest;

// Turns each input into a packet and hands it to the reader whose command matches. The packet goes
// through read_any, which holds the list of records, to this template, which compares the command
// with each record in turn. What a reader returns is dropped, so a refused payload is as good an
// input as an accepted one. The seeds take the opposite path: a filled record is written to a
// packet, which input_of turns back into the input form.
template <class... R>
void read_client_packet(const Packet& packet) {
    // Exactly one record has the packet's command; the others refuse it at once.
    ((R::command == packet.command ? (void)R::read(packet) : void()), ...);
}

// A record is reached only if it is named in this list; a seed alone does not bring its reader
// into play. The order has no effect on which reader runs, since the command decides, and a
// command that matches no record runs none.
void read_any(const Packet& packet) {
    read_client_packet<PacketClientLogoutRequest, PacketClientConnectRequest, PacketClientReturnToCharacterSelect,
                       PacketClientQuestRequest, PacketClientJoinZone, PacketClientReviveRequest,
                       PacketClientSetReviveZone, PacketClientWarpGateRequest, PacketClientMoveCollision,
                       PacketClientEmote, PacketClientMoveToggle, PacketClientAttack, PacketClientMove,
                       PacketClientIncreaseBasicStat, PacketClientSetHotbarSlot, PacketClientLevelUpSkill,
                       PacketClientCastSkillSelf, PacketClientCastSkillTargetEntity,
                       PacketClientCastSkillTargetPosition, PacketClientNpcStoreTransaction, PacketClientUseItem,
                       PacketClientDropItemFromInventory, PacketClientChangeEquipment, PacketClientPickupItemDrop,
                       PacketClientChangeAmmo, PacketClientBankOpen, PacketClientBankMoveItem, PacketClientCraftItem,
                       PacketClientPersonalStoreListItems, PacketClientPersonalStoreBuyItem,
                       PacketClientChangeVehiclePart, PacketClientRepairItemUsingItem, PacketClientRepairItemUsingNpc,
                       PacketClientChat, PacketClientPartyRequest, PacketClientPartyReply, PacketClientClanCommand>(
        packet);
}

// Writes the record and stores it as an input. An empty result from input_of is left out, so it
// adds no seed.
template <class R>
void add_seed(std::vector<std::vector<std::uint8_t>>& seeds, const R& record) {
    if (auto input = input_of(record.write()); !input.empty()) {
        seeds.push_back(std::move(input));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The bytes 0x34 0x12 at the front give command 0x1234, and what follows them is the payload.
    // When no packet can be made from the input, the run ends before any reader is called.
    const auto input = vosk_fuzz::packet_from_input(data, size);
    if (!input) {
        return 0;
    }
    read_any(*input);
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using namespace vosk_game_common;
    using vosk_data::ItemType;
    // This slot and item are shared by the records below, so a change here alters many seeds at
    // once.
    const ItemSlot slot{ItemSlot::Inventory{InventoryPageType::Consumables, 4}};
    const Item item{StackableItem{{ItemType::Consumable, 12}, 3}};
    std::vector<std::vector<std::uint8_t>> seeds;
    // Each record type in read_any's list has one call here. A record added to that list needs its
    // own call, or its reader starts without a valid example.
    add_seed(seeds, PacketClientLogoutRequest{});
    add_seed(seeds, PacketClientReturnToCharacterSelect{});
    add_seed(seeds, PacketClientSetReviveZone{});
    add_seed(seeds, PacketClientConnectRequest{7, "0123456789abcdef0123456789abcdef"});
    add_seed(seeds, PacketClientQuestRequest{PacketClientQuestRequestType::DeleteQuest, 1, 2});
    add_seed(seeds, PacketClientJoinZone{});
    add_seed(seeds, PacketClientReviveRequest{PacketClientReviveRequestType::SaveZone});
    add_seed(seeds, PacketClientWarpGateRequest{vosk_data::WarpGateId(3)});
    add_seed(seeds, PacketClientMoveCollision{{1.0f, 2.0f, 3.0f}});
    add_seed(seeds, PacketClientEmote{vosk_data::MotionId(2), true});
    add_seed(seeds, PacketClientMoveToggle{PacketClientMoveToggleType::Sit});
    add_seed(seeds, PacketClientAttack{ClientEntityId{4}});
    add_seed(seeds, PacketClientMove{ClientEntityId{4}, 1.0f, 2.0f, 3});
    add_seed(seeds, PacketClientIncreaseBasicStat{BasicStatType::Charm});
    add_seed(seeds, PacketClientSetHotbarSlot{2, HotbarSlot{HotbarSlot::Inventory{slot}}});
    add_seed(seeds, PacketClientLevelUpSkill{SkillSlot{1, 2}, 1});
    add_seed(seeds, PacketClientCastSkillSelf{SkillSlot{0, 3}});
    add_seed(seeds, PacketClientCastSkillTargetEntity{ClientEntityId{4}, SkillSlot{0, 3}});
    add_seed(seeds, PacketClientCastSkillTargetPosition{SkillSlot{0, 3}, {1.0f, 2.0f}});
    // Both lists hold one entry, so the reading of list entries is covered and not just that of an
    // empty list.
    add_seed(seeds, PacketClientNpcStoreTransaction{ClientEntityId{4}, {{1, 2, 3}}, {{slot, 2}}});
    add_seed(seeds, PacketClientUseItem{slot, ClientEntityId{4}});
    add_seed(seeds, PacketClientDropItemFromInventory{slot, 2});
    add_seed(seeds, PacketClientChangeEquipment{vosk_data::EquipmentIndex::Head, slot});
    add_seed(seeds, PacketClientPickupItemDrop{ClientEntityId{4}});
    add_seed(seeds, PacketClientChangeAmmo{vosk_data::AmmoIndex::Bullet, slot});
    add_seed(seeds, PacketClientBankOpen{});
    // The move is one of several possible forms, and this seed covers the Deposit form only.
    add_seed(seeds, PacketClientBankMoveItem{PacketClientBankMoveItem::Deposit{slot, item, true}});
    // Here too a single form is seeded, with the same slot given for the item and for all three
    // further places.
    add_seed(seeds, PacketClientCraftItem{
                        PacketClientCraftItem::CraftNpcUpgradeItem{ClientEntityId{4}, slot, {slot, slot, slot}}});
    add_seed(seeds, PacketClientPersonalStoreListItems{ClientEntityId{4}});
    add_seed(seeds, PacketClientPersonalStoreBuyItem{ClientEntityId{4}, 1, item});
    add_seed(seeds, PacketClientChangeVehiclePart{vosk_data::VehiclePartIndex::Leg, slot});
    add_seed(seeds, PacketClientRepairItemUsingItem{slot, slot});
    add_seed(seeds, PacketClientRepairItemUsingNpc{ClientEntityId{4}, slot});
    add_seed(seeds, PacketClientChat{"hello"});
    add_seed(seeds, PacketClientPartyRequest{PacketClientPartyRequest::Kick{9}});
    add_seed(seeds, PacketClientPartyReply{PacketClientPartyReplyType::AcceptJoin, ClientEntityId{4}});
    add_seed(seeds, PacketClientClanCommand{"Clan", "Text", ClanMark{ClanMark::Custom{3}}});
    return seeds;
}
