// Game-server packets into messages, the character's things and company: items, the bank,
// crafting and stores, chat, party and clan; what the game connection leaves unanswered and the
// packets it refuses.

#include <gtest/gtest.h>

#include "src/tests/protocol/game_client_packets_test_support.hpp"
#include "vosk-core/src/log.hpp"
#include "vosk-network-zarn/src/packets/game_client_packets.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets.hpp"

namespace vosk_client {
namespace {

namespace sm = vosk_game_common::server_message;
namespace zarn = vosk_network_zarn;
using namespace game_client_packets_test;
using namespace std::chrono_literals;
using testing::is_message;
using vosk_data::ItemReference;
using vosk_data::ItemType;
using vosk_data::SkillId;
using vosk_game_common::ClientEntityId;
using vosk_game_common::InventoryPageType;
using vosk_game_common::Item;
using vosk_game_common::ItemSlot;
using vosk_game_common::Money;
using vosk_game_common::ServerMessage;
using vosk_network_common::Packet;

// These constants stand on both sides of the rows below: a packet is written from them, and the
// message expected back is built from the same values. A changed number therefore stays
// consistent, but a value that the wire cannot carry whole would make the rows that use it fail.
const ItemSlot packed_potion_slot{ItemSlot::Inventory{InventoryPageType::Consumables, 2}};
// The sword and the potions are expected back equal to what was written, one as an equipment item
// and one as a stackable item, so both forms of Item pass through the packets that carry a full
// item.
const Item packed_sword{vosk_game_common::EquipmentItem{ItemReference{ItemType::Weapon, 12}, 0, 80, 900}};
const Item packed_potions{vosk_game_common::StackableItem{ItemReference{ItemType::Consumable, 3}, 20}};
// Kept as a bare EquipmentItem because the equipment packet takes that type. Only part of it
// survives the wire, so its 50 and 600 must not be expected back directly.
const vosk_game_common::EquipmentItem helmet{ItemReference{ItemType::Head, 7}, 0, 50, 600};

// Some packets here fan out by content. A use-item packet with a slot becomes UseInventoryItem and
// one without becomes UseItem, while a pickup result becomes an item, money or error message
// according to the alternative it holds. The rows cover each of those branches, so a new
// alternative needs its own row.
TEST(GameClientPackets, item_packets_become_their_messages) {
    using Pickup = zarn::PacketServerPickupItemDropResult;
    using vosk_game_common::PickupItemDropError;
    const ItemSlot weapon_slot{ItemSlot::Equipment{vosk_data::EquipmentIndex::Weapon}};
    // One slot is filled and the other is emptied. The nullopt entry has to arrive as an entry of
    // its own, because dropping it would leave the receiver with no word that the weapon slot
    // changed.
    const zarn::ItemSlotList changes{{packed_potion_slot, packed_potions}, {weapon_slot, std::nullopt}};
    const vosk_game_common::StackableItem arrows{ItemReference{ItemType::Material, 5}, 999};
    // Written once and kept, since the same bytes serve as the row's input and as the source of
    // the expected item.
    const auto equipment_packet =
        must(zarn::PacketServerUpdateEquipment{entity, vosk_data::EquipmentIndex::Head, helmet, 400}.write());
    // The expected item in the equipment row comes from the reader itself, so that row alone could
    // not notice a reader that returns the wrong item. This check ties the reader's result to the
    // original reference, head item 7, before the row relies on it.
    ASSERT_EQ(zarn::PacketServerUpdateEquipment::read(equipment_packet).value().item->item, helmet.item);
    // A write() that returns a Result goes through must(), which takes the value out. The others
    // return a Packet directly and need no unwrapping.
    const Row rows[] = {
        {must(zarn::PacketServerUpdateInventory{changes, Money{10}}.write()),
         {sm::UpdateInventory{changes, Money{10}}}},
        {must(zarn::PacketServerUpdateInventory{changes, std::nullopt}.write()),
         {sm::UpdateInventory{changes, std::nullopt}}},
        {zarn::PacketServerUpdateMoney{Money{123456}}.write(), {sm::UpdateMoney{Money{123456}}}},
        {zarn::PacketServerRewardMoney{Money{50}}.write(), {sm::RewardMoney{Money{50}}}},
        {must(zarn::PacketServerRewardItems{changes}.write()), {sm::RewardItems{changes}}},
        // The wire carries the visible part of the item only.
        {equipment_packet,
         {sm::UpdateEquipment{entity, vosk_data::EquipmentIndex::Head,
                              zarn::PacketServerUpdateEquipment::read(equipment_packet).value().item}}},
        {must(zarn::PacketServerUpdateVehiclePart{entity, vosk_data::VehiclePartIndex::Body, std::nullopt, {}}.write()),
         {sm::UpdateVehiclePart{entity, vosk_data::VehiclePartIndex::Body, std::nullopt}}},
        {must(zarn::PacketServerUpdateAmmo{entity, vosk_data::AmmoIndex::Arrow, arrows}.write()),
         {sm::UpdateAmmo{entity, vosk_data::AmmoIndex::Arrow, arrows}}},
        {zarn::PacketServerUpdateItemLife{packed_potion_slot, 321}.write(),
         {sm::UpdateItemLife{packed_potion_slot, 321}}},
        {must(zarn::PacketServerUseItem{entity, {ItemType::Consumable, 3}, packed_potion_slot}.write()),
         {sm::UseInventoryItem{entity, {ItemType::Consumable, 3}, packed_potion_slot}}},
        {must(zarn::PacketServerUseItem{entity, {ItemType::Consumable, 3}, std::nullopt}.write()),
         {sm::UseItem{entity, {ItemType::Consumable, 3}}}},
        {must(Pickup{other, Pickup::PickedUpItem{packed_potion_slot, packed_potions}}.write()),
         {sm::PickupDropItem{other, packed_potion_slot, packed_potions}}},
        {must(Pickup{other, Money{30}}.write()), {sm::PickupDropMoney{other, Money{30}}}},
        {must(Pickup{other, PickupItemDropError::InventoryFull}.write()),
         {sm::PickupDropError{other, PickupItemDropError::InventoryFull}}},
    };
    expect_messages(rows);
}

// The bank and craft packets each hold one of several alternatives under a single packet type, and
// the alternative decides which message comes out. Setting and updating bank items use the same
// list on purpose: only the kind tells them apart, so a mix-up between the two shows as a wrong
// message type.
TEST(GameClientPackets, bank_craft_store_and_repair_packets_become_their_messages) {
    using Bank = zarn::PacketServerBankOpen;
    using vosk_game_common::CraftInsertGemError;
    // Index 200 lies in the upper half of an unsigned byte. Read as a signed byte it would turn
    // into -56, so this entry shows that the index keeps its full range, and its missing item
    // shows that an empty slot is carried too.
    const zarn::IndexedItemList bank{{3, packed_potions}, {200, std::nullopt}};
    // The message takes a plain vector of index and item pairs, so the expected list is spelled
    // out separately. It must hold the same entries in the same order as the packet's list above.
    const std::vector<std::pair<std::uint8_t, std::optional<Item>>> bank_message{{3, packed_potions},
                                                                                 {200, std::nullopt}};
    const zarn::ItemSlotList gems{{packed_potion_slot, std::nullopt}};
    // In the transaction row the slot, the money and the index 4 differ in type or value, and the
    // two items differ as well, potions first and sword second, so swapped fields cannot compare
    // equal.
    const Row rows[] = {
        {must(Bank{Bank::Open{}}.write()), {sm::BankOpen{}}},
        {must(Bank{Bank::SetItems{bank}}.write()), {sm::BankSetItems{bank_message}}},
        {must(Bank{Bank::UpdateItems{bank}}.write()), {sm::BankUpdateItems{bank_message}}},
        {must(zarn::PacketServerBankTransaction{packed_potion_slot, packed_potions, Money{9}, 4, packed_sword}.write()),
         {sm::BankTransaction{packed_potion_slot, packed_potions, Money{9}, 4, packed_sword}}},
        {must(zarn::PacketServerCraftItem{zarn::PacketServerCraftItem::InsertGem{gems}}.write()),
         {sm::CraftInsertGem{gems}}},
        {must(zarn::PacketServerCraftItem{CraftInsertGemError::SocketFull}.write()),
         {sm::CraftInsertGemError{CraftInsertGemError::SocketFull}}},
        {zarn::PacketServerNpcStoreTransactionError{vosk_game_common::NpcStoreTransactionError::PriceDifference}
             .write(),
         {sm::NpcStoreTransactionError{vosk_game_common::NpcStoreTransactionError::PriceDifference}}},
        {must(zarn::PacketServerRepairedItemUsingNpc{packed_potion_slot, packed_sword, Money{77}}.write()),
         {sm::RepairedItemUsingNpc{packed_potion_slot, packed_sword, Money{77}}}},
    };
    expect_messages(rows);
}

// Each chat row uses a different speaker or text, so a message that swaps the two strings, or
// takes the wrong chat kind, does not match.
TEST(GameClientPackets, chat_and_personal_store_packets_become_their_messages) {
    using vosk_game_common::PersonalStoreTransactionStatus;
    // The item list packet takes two lists. Only the first is filled and the second stays empty,
    // which makes an exchange of the two visible.
    const std::vector<vosk_game_common::PersonalStoreItem> sell{{1, packed_potions, Money{40}}};
    // Store entry 1 with no item: the transaction result has to pass the emptied entry on and not
    // skip it.
    const zarn::IndexedItemList store_update{{1, std::nullopt}};
    const zarn::ItemSlotList inventory{{packed_potion_slot, packed_potions}};
    const Row rows[] = {
        {zarn::PacketServerAnnounceChat{"GM", "Server restarts soon"}.write(),
         {sm::AnnounceChat{"GM", "Server restarts soon"}}},
        {zarn::PacketServerLocalChat{entity, "hello"}.write(), {sm::LocalChat{entity, "hello"}}},
        {zarn::PacketServerWhisper{"Ann", "psst"}.write(), {sm::Whisper{"Ann", "psst"}}},
        {zarn::PacketServerShoutChat{"Bob", "HEY"}.write(), {sm::ShoutChat{"Bob", "HEY"}}},
        {must(zarn::PacketServerOpenPersonalStore{entity, 3, "Bargains"}.write()),
         {sm::OpenPersonalStore{entity, 3, "Bargains"}}},
        {zarn::PacketServerClosePersonalStore{entity}.write(), {sm::ClosePersonalStore{entity}}},
        {must(zarn::PacketServerPersonalStoreItemList{sell, {}}.write()), {sm::PersonalStoreItemList{sell, {}}}},
        {must(zarn::PacketServerPersonalStoreTransactionResult{PersonalStoreTransactionStatus::BoughtFromStore, entity,
                                                               store_update}
                  .write()),
         {sm::PersonalStoreTransaction{PersonalStoreTransactionStatus::BoughtFromStore, entity, store_update}}},
        {must(zarn::PacketServerPersonalStoreTransactionUpdateMoneyAndInventory{Money{5}, inventory}.write()),
         {sm::PersonalStoreTransactionUpdateInventory{Money{5}, inventory}}},
    };
    expect_messages(rows);
}

// Requests are told apart by a kind value, replies and member packets by the alternative they
// hold. The rejection appears twice with different reasons because the reason has to reach the
// message unchanged, whereas the other replies carry at most an id.
TEST(GameClientPackets, party_packets_map_each_kind_to_its_message) {
    using PartyReply = zarn::PacketServerPartyReply;
    using Members = zarn::PacketServerPartyMembers;
    using vosk_game_common::PartyItemSharing;
    using vosk_game_common::PartyRejectInviteReason;
    using vosk_game_common::PartyXpSharing;
    // Only some fields are set. The rest keep their defaults, and those must also survive writing
    // and reading, since the whole record is compared.
    vosk_game_common::PartyMemberInfoOnline owner;
    // The same number is given as the owner id in the member list and leave rows. It is a
    // character id, separate from the entity id set below, so the two must not be exchanged.
    owner.character_id = 0x0B0B;
    owner.name = "Owner";
    owner.entity_id = entity;
    owner.health_points = {100};
    // The list holds a single entry, built from the online form of the member record.
    const std::vector<vosk_game_common::PartyMemberInfo> members{{owner}};
    const Row rows[] = {
        {zarn::PacketServerPartyRequest{zarn::PartyRequestKind::Create, entity}.write(), {sm::PartyCreate{entity}}},
        {zarn::PacketServerPartyRequest{zarn::PartyRequestKind::Invite, entity}.write(), {sm::PartyInvite{entity}}},
        {PartyReply{PartyReply::AcceptCreate{entity}}.write(), {sm::PartyAcceptCreate{entity}}},
        {PartyReply{PartyReply::AcceptInvite{entity}}.write(), {sm::PartyAcceptInvite{entity}}},
        {PartyReply{PartyReply::RejectInvite{PartyRejectInviteReason::Busy, entity}}.write(),
         {sm::PartyRejectInvite{PartyRejectInviteReason::Busy, entity}}},
        {PartyReply{PartyReply::RejectInvite{PartyRejectInviteReason::Reject, entity}}.write(),
         {sm::PartyRejectInvite{PartyRejectInviteReason::Reject, entity}}},
        {PartyReply{PartyReply::Delete{}}.write(), {sm::PartyDelete{}}},
        {PartyReply{PartyReply::ChangeOwner{other}}.write(), {sm::PartyChangeOwner{other}}},
        {PartyReply{PartyReply::MemberKicked{0x0C0C}}.write(), {sm::PartyMemberKicked{0x0C0C}}},
        {PartyReply{PartyReply::MemberDisconnect{0x0D0D}}.write(), {sm::PartyMemberDisconnect{0x0D0D}}},
        {must(Members{
             Members::List{PartyItemSharing::AcquisitionOrder, PartyXpSharing::DistributedByLevel, 0x0B0B, members}}
                  .write()),
         {sm::PartyMemberList{PartyItemSharing::AcquisitionOrder, PartyXpSharing::DistributedByLevel, 0x0B0B,
                              members}}},
        {must(Members{Members::Leave{0x0C0C, 0x0B0B}}.write()), {sm::PartyMemberLeave{0x0C0C, 0x0B0B}}},
        {must(zarn::PacketServerPartyMemberRewardItem{entity, packed_potions}.write()),
         {sm::PartyMemberRewardItem{entity, packed_potions}}},
        {zarn::PacketServerPartyMemberUpdateInfo{owner}.write(), {sm::PartyMemberUpdateInfo{owner}}},
        {zarn::PacketServerPartyUpdateRules{PartyItemSharing::AcquisitionOrder, PartyXpSharing::EqualShare}.write(),
         {sm::PartyUpdateRules{PartyItemSharing::AcquisitionOrder, PartyXpSharing::EqualShare}}},
    };
    expect_messages(rows);
}

// Every row uses the one clan packet type, and the alternative inside it selects the message. An
// error value is passed straight to the packet without a wrapper struct, just as the craft error
// is in the bank and craft test.
TEST(GameClientPackets, clan_packets_map_each_kind_to_its_message) {
    using Clan = zarn::PacketServerClanCommand;
    using vosk_data::ClanMemberPosition;
    const vosk_game_common::ClanUniqueId id{77};
    const vosk_game_common::ClanMark mark{vosk_game_common::ClanMark::Premade{3, 5}};
    const vosk_game_common::ClanLevel level{2};
    const vosk_game_common::ClanPoints points{300};
    // Two different skills are used so that both the length and the order of the list are checked.
    const std::vector<SkillId> skills{SkillId(101), SkillId(102)};
    // Fields not set here keep their defaults and are compared too, so the writer and reader have
    // to agree on them as well.
    vosk_game_common::ClanMemberInfo member;
    member.name = "Ann";
    member.position = ClanMemberPosition::Senior;
    member.channel_id = 1;
    member.level = {20};
    const Row rows[] = {
        {must(Clan{Clan::ClanInfo{id, mark, level, points, Money{1000}, "Wolves", "We howl", ClanMemberPosition::Master,
                                  points, skills}}
                  .write()),
         {sm::ClanInfo{id, mark, level, points, Money{1000}, "Wolves", "We howl", ClanMemberPosition::Master, points,
                       skills}}},
        {must(Clan{Clan::ClanUpdateInfo{id, mark, level, points, Money{5}, skills}}.write()),
         {sm::ClanUpdateInfo{id, mark, level, points, Money{5}, skills}}},
        {must(Clan{Clan::CharacterUpdateClan{entity, id, "Wolves", mark, level, ClanMemberPosition::Junior}}.write()),
         {sm::CharacterUpdateClan{entity, id, "Wolves", mark, level, ClanMemberPosition::Junior}}},
        {must(Clan{Clan::ClanMemberConnected{"Ann", 2}}.write()), {sm::ClanMemberConnected{"Ann", 2}}},
        {must(Clan{Clan::ClanMemberDisconnected{"Ann"}}.write()), {sm::ClanMemberDisconnected{"Ann"}}},
        {must(Clan{vosk_game_common::ClanCreateError::NameExists}.write()),
         {sm::ClanCreateError{vosk_game_common::ClanCreateError::NameExists}}},
        {must(Clan{Clan::ClanMemberList{{member}}}.write()), {sm::ClanMemberList{{member}}}},
    };
    expect_messages(rows);
}

// Two outcomes without a message are kept apart here: a command that is reported as unhandled, and
// one that is recognised, logged and answered with NoMessage.
TEST(GameClientPackets, commands_without_a_handler_are_unhandled_and_repair_by_item_is_only_logged) {
    // Giving one of these commands a handler means taking it off this list. A failure prints the
    // number in decimal, so 0x711 shows up as 1809. The check is an EXPECT, so the remaining
    // commands are still tried.
    for (const std::uint16_t command : {0x711, 0x70A, 0x701, 0x7e1, 0x7cc, 0x7ff, 0x100}) {
        EXPECT_TRUE(testing::is_unhandled(game_client::translate_packet(Packet::with_data(command, {1, 2}))))
            << command;
    }
    // The capture has to exist before the packet is translated, or the line it is meant to count
    // would already be gone.
    vosk_core::LogCapture logs;
    const auto repaired = game_client::translate_packet(Packet::with_data(0x7cb, {4, 0}));
    // Stops the test on an error result, because the next line dereferences it.
    ASSERT_TRUE(repaired);
    EXPECT_TRUE(std::holds_alternative<protocol::NoMessage>(*repaired));
    // The text is matched with its formatting: the command in upper-case hex without a prefix and
    // each data byte as two hex digits, so {4, 0} reads [04, 00]. A change to the packet formatter
    // breaks this check as well.
    EXPECT_EQ(logs.count("Unimplemented ServerPackets::RepairedItemUsingItem Packet { command: 7CB, data: [04, 00] }",
                         spdlog::level::info),
              1u);
}

// Two kinds of refusal are distinguished: InvalidPacket for bytes that are present but hold an
// unacceptable value, and UnexpectedEof for a body that ends too early.
TEST(GameClientPackets, a_packet_its_reader_refuses_is_an_error) {
    using vosk_network_common::PacketError;
    struct Bad {
        std::string name;
        Packet packet;
        PacketError error;
    };
    // The first three bodies must fail on a value and not on their length, which is why the NPC
    // spawn is given sixty bytes. Result 5 is the first one past the codes 0 to 4 that the session
    // test translates. The last two bodies are short, one of three bytes and one empty.
    const Bad cases[] = {
        {"NPC spawn for entity 0", Packet::with_data(0x791, std::vector<std::uint8_t>(60, 0)),
         PacketError::InvalidPacket},
        {"party member list with count 0", Packet::with_data(0x7d2, {0, 0}), PacketError::InvalidPacket},
        {"connection reply result 5", Packet::with_data(0x70c, {5, 0, 0, 0, 0, 0, 0, 0, 0}),
         PacketError::InvalidPacket},
        {"monster spawn cut short", Packet::with_data(0x792, {1, 0, 2}), PacketError::UnexpectedEof},
        {"empty join zone", Packet::with_data(0x753, {}), PacketError::UnexpectedEof},
    };
    for (const auto& c : cases) {
        const auto incoming = game_client::translate_packet(c.packet);
        // An ASSERT, because asking a successful result for its error on the next line would not
        // be valid. It ends the test at the first packet that is accepted, so later cases do not
        // run then.
        ASSERT_FALSE(incoming) << c.name;
        EXPECT_EQ(incoming.error(), c.error) << c.name;
    }
}

} // namespace
} // namespace vosk_client
