// Requests into game-server packets: every request the game connection sends, the fixed values it
// fills in, the requests it does not send and the values that do not fit their wire fields.

#include <gtest/gtest.h>

#include "src/protocol/zarn/game_client.hpp"
#include "src/tests/protocol/translation_test_support.hpp"
#include "vosk-network-zarn/src/packets/game_client_packets.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_social.hpp"

namespace vosk_client {
namespace {

namespace cm = vosk_game_common::client_message;
namespace zarn = vosk_network_zarn;
using testing::is_packet;
using vosk_data::EquipmentIndex;
using vosk_data::ItemReference;
using vosk_data::ItemType;
using vosk_game_common::ClientEntityId;
using vosk_game_common::ClientMessage;
using vosk_game_common::InventoryPageType;
using vosk_game_common::Item;
using vosk_game_common::ItemSlot;
using vosk_game_common::Password;
using vosk_game_common::SkillSlot;
using vosk_network_common::Packet;

// Calls game_client::translate_message directly, with no connection or server, and checks which of
// its three outcomes comes back: a packet, an UnimplementedMessage or an error. The first three
// tests are tables run by expect_packets, pairing a request with the packet it must become. Some
// expected packets are spelled out as bytes, which pins the wire layout, and others are built with
// the packet type's own write(), which pins how the request's fields are passed on. The fourth
// test goes through every kind of request, and the last feeds in values that are too large. The
// constants here are shared sample values and are not changed.
const ItemSlot potion_slot{ItemSlot::Inventory{InventoryPageType::Consumables, 2}};
const ItemSlot sword_slot{ItemSlot::Inventory{InventoryPageType::Equipment, 4}};
const ItemSlot gem_slot{ItemSlot::Inventory{InventoryPageType::Materials, 7}};
const Item sword{vosk_game_common::EquipmentItem{ItemReference{ItemType::Weapon, 12}, 0, 80, 900}};
const Item potions{vosk_game_common::StackableItem{ItemReference{ItemType::Consumable, 3}, 20}};
// The code is 30 + 5 for page 1, slot 5. It appears as the byte 35 in the skill packets written
// out below.
const SkillSlot skill_slot{1, 5}; // code 35

// Expected packets made this way do not pass through a packet type's write(), so they catch a
// mistake in the writer itself.
Packet bytes(std::uint16_t command, std::vector<std::uint8_t> payload) {
    return Packet::with_data(command, std::move(payload));
}

struct MessageCase {
    ClientMessage message;
    Packet expected;
};

// Uses EXPECT, so one wrong entry does not hide those after it. The formatted request in the
// failure text tells which entry it was.
void expect_packets(std::span<const MessageCase> cases) {
    for (const auto& c : cases) {
        EXPECT_TRUE(is_packet(game_client::translate_message(c.message), c.expected)) << fmt::format("{}", c.message);
    }
}

TEST(GameClientMessages, session_movement_and_action_requests_become_their_packets) {
    // A plaintext password must go out as its MD5 digest, which is why the expected packet is
    // built with to_md5().
    const Password plain{Password::Plaintext{"secret"}};
    // Already a digest, so it must be sent unchanged and not hashed a second time.
    const Password digest{Password::Md5{"0123456789abcdef0123456789abcdef"}};
    const vosk_game_common::HotbarSlot hotbar{vosk_game_common::HotbarSlot::Skill{skill_slot}};
    // Four different bytes, so the expected payload D4 C3 B2 A1 shows the little-endian order and
    // any swapped byte would be seen.
    const auto hash = vosk_data::QuestTriggerHash{0xA1B2C3D4};
    // Several requests share a command and differ in a leading byte: 0x755 carries 1 for the
    // current zone and 2 for the save zone, and 0x782 carries 0, 1 or 2 for run, sit and drive.
    // For 0x730, a trigger starts with 3 and a zero slot followed by the hash, while a delete
    // starts with 2, the slot and the quest id, so 0x0102 becomes 02 01 00 00. An emote's flag
    // sits in the top bit of the second 16-bit value: true gives 00 80, false gives 00 00.
    const MessageCase cases[] = {
        {{cm::ConnectionRequest{0x01020304, plain}},
         zarn::game_client_packets::PacketClientConnectRequest{0x01020304, plain.to_md5()}.write()},
        {{cm::ConnectionRequest{7, digest}},
         zarn::game_client_packets::PacketClientConnectRequest{7, "0123456789abcdef0123456789abcdef"}.write()},
        {{cm::JoinZoneRequest{}}, bytes(0x753, {0, 0, 0})},
        {{cm::Move{ClientEntityId{9}, 10.5f, -2.0f, 300}},
         zarn::PacketClientMove{ClientEntityId{9}, 10.5f, -2.0f, 300}.write()},
        {{cm::Move{std::nullopt, 1.0f, 2.0f, 3}}, zarn::PacketClientMove{std::nullopt, 1.0f, 2.0f, 3}.write()},
        {{cm::MoveCollision{{5.0f, 6.0f, 40000.0f}}}, zarn::PacketClientMoveCollision{{5.0f, 6.0f, 40000.0f}}.write()},
        {{cm::Attack{ClientEntityId{0x1234}}}, bytes(0x798, {0x34, 0x12})},
        {{cm::SetHotbarSlot{17, hotbar}}, zarn::PacketClientSetHotbarSlot{17, hotbar}.write().value()},
        {{cm::SetHotbarSlot{3, std::nullopt}}, zarn::PacketClientSetHotbarSlot{3, std::nullopt}.write().value()},
        {{cm::IncreaseBasicStat{vosk_game_common::BasicStatType::Sense}}, bytes(0x7a9, {5})},
        {{cm::Logout{}}, bytes(0x707, {})},
        {{cm::ReturnToCharacterSelect{}}, bytes(0x71c, {})},
        {{cm::ReviveCurrentZone{}}, bytes(0x755, {1})},
        {{cm::ReviveSaveZone{}}, bytes(0x755, {2})},
        {{cm::SetReviveSaveZone{}}, bytes(0x756, {})},
        {{cm::QuestTrigger{hash}}, bytes(0x730, {3, 0, 0xD4, 0xC3, 0xB2, 0xA1})},
        {{cm::QuestDelete{4, 0x0102}}, bytes(0x730, {2, 4, 0x02, 0x01, 0, 0})},
        {{cm::LevelUpSkill{skill_slot}}, bytes(0x7b1, {35, 1, 0})},
        {{cm::CastSkillSelf{skill_slot}}, bytes(0x7b2, {35})},
        {{cm::CastSkillTargetEntity{skill_slot, ClientEntityId{0x0201}}}, bytes(0x7b3, {0x01, 0x02, 35})},
        {{cm::CastSkillTargetPosition{skill_slot, {1.0f, 2.0f}}},
         zarn::PacketClientCastSkillTargetPosition{skill_slot, {1.0f, 2.0f}}.write().value()},
        {{cm::RunToggle{}}, bytes(0x782, {0})},
        {{cm::SitToggle{}}, bytes(0x782, {1})},
        {{cm::DriveToggle{}}, bytes(0x782, {2})},
        {{cm::UseEmote{vosk_data::MotionId(0x21), true}}, bytes(0x781, {0x21, 0, 0x00, 0x80})},
        {{cm::UseEmote{vosk_data::MotionId(0x21), false}}, bytes(0x781, {0x21, 0, 0, 0})},
        {{cm::WarpGateRequest{vosk_data::WarpGateId(0x0305)}}, bytes(0x7a8, {0x05, 0x03})},
    };
    expect_packets(cases);
}

TEST(GameClientMessages, item_store_craft_bank_and_repair_requests_become_their_packets) {
    using Craft = zarn::PacketClientCraftItem;
    using Bank = zarn::PacketClientBankMoveItem;
    // The three slots are on different inventory pages, so ingredients written in the wrong order
    // would change the packet.
    const std::array<ItemSlot, 3> ingredients{gem_slot, potion_slot, sword_slot};
    const ClientEntityId npc{0x0AB};
    // An absent item slot is sent as zeros after the index, as with Face, which gives 1, 0, 0, 0.
    // Dropping money uses the same packet type as dropping an item: a leading 0, then the amount
    // in four little-endian bytes, so 1000, or 0x3E8, becomes E8 03 00 00. The five craft requests
    // all become one packet type, and bank deposits and withdrawals share another, so these
    // entries also check that the right alternative is chosen.
    const MessageCase cases[] = {
        {{cm::ChangeAmmo{vosk_data::AmmoIndex::Bullet, gem_slot}},
         zarn::PacketClientChangeAmmo{vosk_data::AmmoIndex::Bullet, gem_slot}.write().value()},
        {{cm::ChangeEquipment{EquipmentIndex::Weapon, sword_slot}},
         zarn::PacketClientChangeEquipment{EquipmentIndex::Weapon, sword_slot}.write().value()},
        {{cm::ChangeEquipment{EquipmentIndex::Face, std::nullopt}}, bytes(0x7a5, {1, 0, 0, 0})},
        {{cm::ChangeVehiclePart{vosk_data::VehiclePartIndex::Body, std::nullopt}}, bytes(0x7ca, {0, 0, 0, 0})},
        {{cm::PickupItemDrop{ClientEntityId{0x0102}}}, bytes(0x7a7, {0x02, 0x01})},
        {{cm::PersonalStoreListItems{ClientEntityId{0x0304}}}, bytes(0x7c4, {0x04, 0x03})},
        {{cm::PersonalStoreBuyItem{ClientEntityId{5}, 7, potions}},
         zarn::PacketClientPersonalStoreBuyItem{ClientEntityId{5}, 7, potions}.write().value()},
        {{cm::DropItem{potion_slot, 5}}, zarn::PacketClientDropItemFromInventory{potion_slot, 5}.write().value()},
        {{cm::DropMoney{1000}}, bytes(0x7a4, {0, 0xE8, 0x03, 0, 0})},
        {{cm::UseItem{potion_slot, ClientEntityId{3}}},
         zarn::PacketClientUseItem{potion_slot, ClientEntityId{3}}.write().value()},
        {{cm::NpcStoreTransaction{npc, {{1, 2, 3}}, {{potion_slot, 4}}}},
         zarn::PacketClientNpcStoreTransaction{npc, {{1, 2, 3}}, {{potion_slot, 4}}}.write().value()},
        {{cm::CraftInsertGem{EquipmentIndex::Weapon, gem_slot}},
         Craft{Craft::CraftInsertGem{EquipmentIndex::Weapon, gem_slot}}.write().value()},
        {{cm::CraftSkillDisassemble{skill_slot, sword_slot}},
         Craft{Craft::CraftSkillDisassemble{skill_slot, sword_slot}}.write().value()},
        {{cm::CraftNpcDisassemble{npc, sword_slot}},
         Craft{Craft::CraftNpcDisassemble{npc, sword_slot}}.write().value()},
        {{cm::CraftSkillUpgradeItem{skill_slot, sword_slot, ingredients}},
         Craft{Craft::CraftSkillUpgradeItem{skill_slot, sword_slot, ingredients}}.write().value()},
        {{cm::CraftNpcUpgradeItem{npc, sword_slot, ingredients}},
         Craft{Craft::CraftNpcUpgradeItem{npc, sword_slot, ingredients}}.write().value()},
        {{cm::BankOpen{}}, bytes(0x7ad, {0})},
        {{cm::BankDepositItem{sword_slot, sword, true}}, Bank{Bank::Deposit{sword_slot, sword, true}}.write().value()},
        {{cm::BankWithdrawItem{12, potions, false}}, Bank{Bank::Withdraw{12, potions, false}}.write().value()},
        {{cm::RepairItemUsingItem{potion_slot, sword_slot}},
         zarn::PacketClientRepairItemUsingItem{potion_slot, sword_slot}.write().value()},
        {{cm::RepairItemUsingNpc{npc, sword_slot}},
         zarn::PacketClientRepairItemUsingNpc{npc, sword_slot}.write().value()},
    };
    expect_packets(cases);
}

TEST(GameClientMessages, chat_party_and_clan_requests_become_their_packets) {
    using Reason = vosk_game_common::PartyRejectInviteReason;
    // A default mark is enough, because the same object goes into both the request and the
    // expected packet.
    const vosk_game_common::ClanMark mark{};
    // Party payloads are one action byte and a four-byte little-endian number. Entity id 0x0102 is
    // widened to 02 01 00 00, while a kick carries a full 32-bit id, so 0x0A0B0C0D becomes 0D 0C
    // 0B 0A. Leaving has no target and sends zeros. The reject reason selects the action byte:
    // Reject gives 4 and Busy gives 1. Chat text is followed by a zero byte. The party rules are
    // sent with the packet type from the server's side.
    const MessageCase cases[] = {
        {{cm::Chat{"hi"}}, bytes(0x783, {'h', 'i', 0})},
        {{cm::PartyCreate{ClientEntityId{0x0102}}}, bytes(0x7d0, {0, 0x02, 0x01, 0, 0})},
        {{cm::PartyInvite{ClientEntityId{0x0102}}}, bytes(0x7d0, {1, 0x02, 0x01, 0, 0})},
        {{cm::PartyLeave{}}, bytes(0x7d0, {2, 0, 0, 0, 0})},
        {{cm::PartyChangeOwner{ClientEntityId{0x0102}}}, bytes(0x7d0, {3, 0x02, 0x01, 0, 0})},
        {{cm::PartyKick{0x0A0B0C0D}}, bytes(0x7d0, {0x81, 0x0D, 0x0C, 0x0B, 0x0A})},
        {{cm::PartyAcceptCreateInvite{ClientEntityId{0x0102}}}, bytes(0x7d1, {2, 0x02, 0x01, 0, 0})},
        {{cm::PartyAcceptJoinInvite{ClientEntityId{0x0102}}}, bytes(0x7d1, {3, 0x02, 0x01, 0, 0})},
        {{cm::PartyRejectInvite{Reason::Reject, ClientEntityId{0x0102}}}, bytes(0x7d1, {4, 0x02, 0x01, 0, 0})},
        {{cm::PartyRejectInvite{Reason::Busy, ClientEntityId{0x0102}}}, bytes(0x7d1, {1, 0x02, 0x01, 0, 0})},
        {{cm::PartyUpdateRules{vosk_game_common::PartyItemSharing::AcquisitionOrder,
                               vosk_game_common::PartyXpSharing::DistributedByLevel}},
         zarn::PacketServerPartyUpdateRules{vosk_game_common::PartyItemSharing::AcquisitionOrder,
                                            vosk_game_common::PartyXpSharing::DistributedByLevel}
             .write()},
        {{cm::ClanCreate{"Wolves", "We howl", mark}},
         zarn::game_client_packets::PacketClientClanCommand{"Wolves", "We howl", mark}.write().value()},
    };
    expect_packets(cases);
}

// Every kind of request, default-valued, in declaration order. Each is emplaced: a message built
// from a whole variant would compile the variant's move for every kind again here.
template <std::size_t... I>
std::vector<ClientMessage> every_request(std::index_sequence<I...>) {
    std::vector<ClientMessage> requests(sizeof...(I));
    (requests[I].value.template emplace<I>(), ...);
    return requests;
}

TEST(GameClientMessages, only_the_login_and_world_vocabulary_and_two_clan_requests_are_not_sent) {
    // The comparison at the end is exact, so a request that gains a packet has to leave this list,
    // and one that loses its packet has to join it.
    const std::set<std::string> not_sent = {"LoginRequest",           "GetChannelList",        "JoinServer",
                                            "GetCharacterList",       "CreateCharacter",       "DeleteCharacter",
                                            "SelectCharacter",        "GameConnectionRequest", "ClanGetMemberList",
                                            "ClanUpdateCharacterInfo"};
    std::set<std::string> unimplemented;
    // The count comes from the message type itself, so a newly added kind is covered without
    // touching this test. It must then either become a packet or be listed above.
    for (const auto& message : every_request(std::make_index_sequence<vosk_game_common::client_message_kind_count>())) {
        const auto outgoing = game_client::translate_message(message);
        const auto text = fmt::format("{}", message);
        if (std::holds_alternative<protocol::UnimplementedMessage>(outgoing)) {
            // The name is the formatted text up to the first space or brace, so the fields of the
            // request play no part in the comparison.
            unimplemented.insert(text.substr(0, text.find_first_of(" {")));
        } else {
            // An error is not accepted here either: the default values of every kind that is sent
            // must fit their packet.
            EXPECT_TRUE(std::holds_alternative<Packet>(outgoing)) << text;
        }
    }
    EXPECT_EQ(unimplemented, not_sent);
}

TEST(GameClientMessages, a_value_its_wire_field_cannot_carry_is_an_error_naming_the_field) {
    // Slot 30 is refused when the packet is written, unlike the sample slots 2, 4 and 7 used
    // above.
    const ItemSlot no_such_slot{ItemSlot::Inventory{InventoryPageType::Consumables, 30}};
    // The item number is the part that does not fit. The quantity of 1 is harmless, so the error
    // cannot come from there.
    const Item unsendable{vosk_game_common::StackableItem{ItemReference{ItemType::Consumable, 1024}, 1}};
    struct ErrorCase {
        ClientMessage message;
        std::string field;
    };
    // The numbers lie past what their fields hold. 256 and 300 exceed a byte, whose limit is 255,
    // and 70000 exceeds the 65535 of two bytes. The shift gives 4294967296, one more than four
    // bytes can carry, and it starts from std::size_t because shifting a 32-bit int by 32 is
    // undefined. Such values must be reported as errors: cut down to the field's width, 256 would
    // become 0 and address a different slot.
    const ErrorCase cases[] = {
        {{cm::SetHotbarSlot{256, std::nullopt}}, "PacketClientSetHotbarSlot.slot_index"},
        {{cm::QuestDelete{256, 1}}, "PacketClientQuestRequest.quest_slot"},
        {{cm::QuestDelete{1, std::size_t{1} << 32}}, "PacketClientQuestRequest.quest_id"},
        {{cm::DropMoney{std::size_t{1} << 32}}, "PacketClientDropItemFromInventory.quantity"},
        {{cm::PersonalStoreBuyItem{ClientEntityId{1}, 300, potions}},
         "PacketClientPersonalStoreBuyItem.store_slot_index"},
        {{cm::BankWithdrawItem{256, potions, false}}, "PacketClientBankMoveItem.bank_slot"},
        {{cm::NpcStoreTransaction{ClientEntityId{1}, {{0, 0, 70000}}, {}}}, "PacketClientNpcStoreBuyItem.quantity"},
        {{cm::UseItem{no_such_slot, std::nullopt}}, ""},
        {{cm::PersonalStoreBuyItem{ClientEntityId{1}, 1, unsendable}}, ""},
        {{cm::LevelUpSkill{SkillSlot{0, 30}}}, ""},
        // The whole packet must fit one frame of 2047 bytes.
        {{cm::Chat{std::string(2100, 'a')}}, ""},
    };
    for (const auto& c : cases) {
        const auto outgoing = game_client::translate_message(c.message);
        // The pointer refers into outgoing and is valid as long as that variable is. It is null
        // when the request was turned into a packet or reported as unimplemented, so the assertion
        // has to come before the message is read.
        const auto* error = std::get_if<vosk_core::Error>(&outgoing);
        ASSERT_NE(error, nullptr) << fmt::format("{}", c.message);
        // Searches for the text instead of comparing the whole message, so anything the error adds
        // around it does not matter.
        EXPECT_NE(error->message().find("value out of bounds for field " + c.field), std::string::npos)
            << error->message();
    }
}

} // namespace
} // namespace vosk_client
