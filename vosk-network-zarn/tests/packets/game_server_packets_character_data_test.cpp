/*
 * Checks the three large records that describe a character to the client: the selected character,
 * the inventory and the quest state. Fixture builders fill a record with distinct values, and the
 * tests write it, read it back and cut it at each length. For the finer rules a test takes the
 * written payload, patches bytes at a known offset and reads the result, so those offsets must
 * move together with the layout. The readers are strict about some fields and lenient about
 * others: an invalid zone or slot fails the whole record, while an unknown hotbar type or a bad
 * quest item just reads as empty.
 */
#include "vosk-network-zarn/src/packets/game_server_packets_character_data.hpp"

#include <gtest/gtest.h>

#include "vosk-network-zarn/tests/packets/game_server_packets_test_support.hpp"

namespace {

using namespace vosk_network_zarn;
using namespace vosk_network_zarn_test;
using vosk_data::EquipmentIndex;
using vosk_data::ItemType;
using vosk_data::SkillId;
using vosk_game_common::ActiveQuest;
using vosk_game_common::EquipmentItem;
using vosk_game_common::HotbarSlot;
using vosk_game_common::Item;
using vosk_game_common::ItemSlot;
using vosk_game_common::SkillList;
using vosk_game_common::StackableItem;
using vosk_network_common::PacketError;

// Offsets into the character data payload.
constexpr std::size_t fame_g_offset = 93;
// Start of the hotbar, 32 slots of one 16-bit word each. The low five bits of a word are the slot
// type and the upper eleven the index.
constexpr std::size_t hotbar_offset = 688;

// Used for both the selected character and the inventory, so these values have to survive the
// encodings of both records.
EquipmentItem selected_part(ItemType type, std::size_t number) {
    return EquipmentItem{.item = {type, number}, .gem = 3, .life = 1000, .grade = 2, .has_socket = true};
}

// Builds a record that equals its own round trip. A field given a value the wire cannot hold would
// break the comparison, so check the encoding before changing one.
PacketServerSelectCharacter selected_character() {
    PacketServerSelectCharacter data;
    data.character_info = {.name = "Ariadne",
                           .gender = vosk_game_common::CharacterGender::Female,
                           .birth_stone = 4,
                           .job = 121,
                           .face = 6,
                           .hair = 7,
                           .rank = 8,
                           .fame = 9,
                           .fame_b = 2,
                           .fame_g = 1,
                           .revive_zone_id = vosk_data::ZoneId(22),
                           .revive_position = {},
                           .unique_id = 0x01020304};
    data.position = {5200.5f, 5300.25f, 0.0f};
    data.zone_id = vosk_data::ZoneId(2);
    data.basic_stats = {11, 12, 13, 14, 15, 16};
    data.level = {83};
    data.equipment.equipped_items[static_cast<std::size_t>(EquipmentIndex::Weapon)] =
        selected_part(ItemType::Weapon, 402);
    data.equipment.equipped_items[static_cast<std::size_t>(EquipmentIndex::Back)] = selected_part(ItemType::Back, 5);
    data.experience_points = {123456};
    // The reader always returns four pages of 30 slots. A fixture with fewer or shorter pages
    // would be written correctly but would not compare equal afterwards.
    for (std::size_t page = 0; page < 4; ++page) {
        data.skill_list.pages.emplace_back(page, 30);
    }
    data.skill_list.pages[0].skills[0] = SkillId(11);
    data.skill_list.pages[3].skills[29] = SkillId(4000);
    data.hotbar.pages[0][0] = HotbarSlot{HotbarSlot::Skill{{1, 5}}};
    data.hotbar.pages[1][3] = HotbarSlot{
        HotbarSlot::Inventory{ItemSlot{ItemSlot::Inventory{vosk_game_common::InventoryPageType::Consumables, 4}}}};
    // 2047 is the largest index that fits in eleven bits; the writer test below uses 2048 to go
    // one past it.
    data.hotbar.pages[3][7] = HotbarSlot{HotbarSlot::ClanSkill{2047}};
    data.health_points = {900};
    data.mana_points = {450};
    data.stat_points = {10};
    data.skill_points = {20};
    data.union_membership.current_union = 3;
    data.union_membership.points = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    data.stamina = {5000};
    return data;
}

// Declared ahead because a writer test needs the quest fixture before its definition further down.
PacketServerCharacterQuestData quest_data();

TEST(GameServerPacketsCharacterData, SelectCharacterRoundTripsAndEveryCutFails) {
    const auto data = selected_character();
    EXPECT_EQ(round_trip(data), data);
    const auto whole = written_packet(data.write());
    // The hotbar takes 4 pages * 8 slots * 2 bytes = 64, and twelve more bytes follow it, so the
    // whole payload is 688 + 76 = 764 bytes.
    EXPECT_EQ(payload(whole).size(), hotbar_offset + 64 + 4 + 8);
    expect_every_prefix_is_cut_short<PacketServerSelectCharacter>(whole);
}

// The fixture gives the two fields different values, 1 and 2. With equal values a swap in both
// writer and reader would pass the round trip unnoticed.
TEST(GameServerPacketsCharacterData, SelectCharacterReadsFameGBeforeFameB) {
    const Bytes bytes = payload(written_packet(selected_character().write()));
    EXPECT_EQ(bytes[fame_g_offset], 1);
    EXPECT_EQ(bytes[fame_g_offset + 2], 2);
    const auto read = read_bytes<PacketServerSelectCharacter>(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->character_info.fame_g, 1);
    EXPECT_EQ(read->character_info.fame_b, 2);
}

TEST(GameServerPacketsCharacterData, SelectCharacterHotbarSlotsOfUnknownTypeAreEmpty) {
    const Bytes bytes = payload(written_packet(selected_character().write()));
    // Types 0, 7 and 31 name no slot kind. The last word is 0x00BF, type 31 with index 5, which
    // shows that a nonzero index does not rescue an unknown type.
    for (const std::uint16_t word : {0x0000, 0x0007, 0x001F | 5 << 5}) {
        Bytes changed = bytes;
        put_u16(changed, hotbar_offset, word);
        const auto read = read_bytes<PacketServerSelectCharacter>(changed);
        ASSERT_TRUE(read) << word;
        EXPECT_FALSE(read->hotbar.pages[0][0].has_value()) << word;
    }
    Bytes invalid_slot = bytes;
    put_u16(invalid_slot, hotbar_offset, 0x0001); // an inventory slot with code 0
    EXPECT_EQ(read_bytes<PacketServerSelectCharacter>(invalid_slot).error(), PacketError::InvalidPacket);
}

TEST(GameServerPacketsCharacterData, SelectCharacterRefusesInvalidFields) {
    const Bytes bytes = payload(written_packet(selected_character().write()));
    struct Case {
        std::size_t offset;
        std::uint8_t value;
    };
    for (const auto [offset, value] : {Case{0, 2}, Case{1, 0}, Case{11, 0}}) {
        Bytes changed = bytes;
        changed[offset] = value;
        // Offsets 1 and 11 hold two-byte fields, so the upper byte is cleared too and the whole
        // value becomes 0. Offset 0 is a single byte, and its neighbour belongs to another field
        // that must stay valid.
        changed[offset + 1] = offset == 0 ? changed[offset + 1] : 0;
        EXPECT_EQ(read_bytes<PacketServerSelectCharacter>(changed).error(), PacketError::InvalidPacket) << offset;
    }
}

// The union points stay set, so they have to survive even when there is no current union.
TEST(GameServerPacketsCharacterData, SelectCharacterWithoutUnionReadsNone) {
    auto data = selected_character();
    data.union_membership.current_union.reset();
    EXPECT_EQ(round_trip(data), data);
}

TEST(GameServerPacketsCharacterData, SelectCharacterWriterRefusesAWideHotbarIndex) {
    auto data = selected_character();
    data.hotbar.pages[2][2] = HotbarSlot{HotbarSlot::Command{2048}};
    EXPECT_EQ(write_error(data), "value out of bounds for field PacketHotbarSlot.index");
}

// Each value lies just outside its range, and the writer must throw instead of wrapping it. The
// fixture is rebuilt before each case; otherwise the earlier bad field could raise the error
// first.
TEST(GameServerPacketsCharacterData, SelectCharacterWriterRefusesNumbersTheWireCannotCarry) {
    auto data = selected_character();
    data.stamina.stamina = 65536;
    EXPECT_EQ(write_error(data), "value out of bounds for field PacketServerSelectCharacter.stamina");
    data = selected_character();
    data.union_membership.current_union = 256;
    EXPECT_EQ(write_error(data), "value out of bounds for field PacketServerSelectCharacter.union_membership");
    data = selected_character();
    data.basic_stats.sense = -1;
    EXPECT_EQ(write_error(data), "value out of bounds for field PacketServerSelectCharacter.basic_stats");
    auto quests = quest_data();
    quests.quest_state.active_quests[3] = ActiveQuest(65536);
    EXPECT_EQ(write_error(quests), "value out of bounds for field ActiveQuest.quest_id");
}

TEST(GameServerPacketsCharacterData, SkillPagesAreAlwaysSixtyBytesEach) {
    // Page 2 shorter than 30 slots, the other pages missing: all are written in full.
    SkillList list;
    list.pages.emplace_back(2, 3);
    list.pages[0].skills[1] = SkillId(77);
    const Bytes bytes = written_by(list, wire::skill_pages);
    Bytes expected(240, 0);
    // The page is placed by its page type 2, not by its position 0 in the list. Slot 1 is two
    // bytes into that page, so the skill lands at byte 2 * 60 + 2 = 122.
    expected[2 * 60 + 2] = 77;
    EXPECT_EQ(bytes, expected);

    const auto read = read_by<SkillList>(expected, wire::skill_pages);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->pages.size(), 4u);
    for (std::size_t page = 0; page < 4; ++page) {
        EXPECT_EQ(read->pages[page].page_type, page);
        ASSERT_EQ(read->pages[page].skills.size(), 30u);
    }
    EXPECT_EQ(read->pages[2].skills[1], SkillId(77));
    EXPECT_FALSE(read->pages[2].skills[0].has_value());
    EXPECT_EQ(read_by<SkillList>(Bytes(239, 0), wire::skill_pages), unexpected_eof);
}

TEST(GameServerPacketsCharacterData, InventoryRoundTripsAndEveryCutFails) {
    PacketServerCharacterInventory data;
    // Larger than 32 bits, so a money field narrowed on either side would fail the round trip.
    data.inventory.money = {1234567890123};
    data.equipment.equipped_items[0] = selected_part(ItemType::Face, 1);
    data.equipment.equipped_items[10] = selected_part(ItemType::Jewellery, 999);
    data.inventory.equipment.slots[0] = Item{selected_part(ItemType::Body, 12)};
    data.inventory.consumables.slots[29] = Item{StackableItem{{ItemType::Consumable, 3}, 250}};
    data.inventory.vehicles.slots[5] = Item{selected_part(ItemType::Vehicle, 44)};
    data.equipment.equipped_ammo[1] = StackableItem{{ItemType::Material, 8}, 999};
    data.equipment.equipped_vehicle[3] = selected_part(ItemType::Vehicle, 9);
    EXPECT_EQ(round_trip(data), data);
    const auto whole = written_packet(data.write());
    // Eight bytes of money, then 139 item slots of six bytes each, 842 bytes in total.
    EXPECT_EQ(payload(whole).size(), 8u + 139 * 6);
    expect_every_prefix_is_cut_short<PacketServerCharacterInventory>(whole);
}

TEST(GameServerPacketsCharacterData, InventoryDropsTheItemOfSlotCodeZero) {
    PacketServerCharacterInventory data;
    Bytes bytes = payload(written_packet(data.write()));
    // An item word has its type in the low five bits and its number above them: 8 | 1 << 5 = 40.
    // The copy goes to offset 8, the first slot after the money. That slot belongs to no place in
    // the record, so the result still equals the empty inventory.
    const Bytes weapon = {8 | 1 << 5, 0, 0, 0, 0, 0}; // weapon number 1
    std::copy(weapon.begin(), weapon.end(), bytes.begin() + 8);
    EXPECT_EQ(read_bytes<PacketServerCharacterInventory>(bytes), data);
}

PacketServerCharacterQuestData quest_data() {
    PacketServerCharacterQuestData data;
    auto& state = data.quest_state;
    state.episode_variables = {1, 2, 3, 4, 5};
    state.job_variables = {6, 7, 8};
    state.planet_variables[6] = 9;
    state.union_variables[9] = 10;
    ActiveQuest quest(501, vosk_data::WorldTicks(7000));
    quest.variables[9] = 44;
    quest.switches = 0x80000001;
    quest.items[5] = Item{StackableItem{{ItemType::Quest, 12}, 3}};
    state.active_quests[0] = quest;
    // A quest without an expire time, next to one that has it, so the round trip covers both
    // forms.
    state.active_quests[9] = ActiveQuest(2);
    state.active_quests[9]->items[0] = Item{StackableItem{{ItemType::Consumable, 1}, 1}};
    state.quest_switches[31] = 0xFFFFFFFF;
    return data;
}

TEST(GameServerPacketsCharacterData, QuestDataRoundTripsAndEveryCutFails) {
    const auto data = quest_data();
    EXPECT_EQ(round_trip(data), data);
    const auto whole = written_packet(data.write());
    // Variables, ten quests, switches, then the thirty unread items.
    const std::size_t read_size = 50 + 10 * 66 + 128;
    ASSERT_EQ(payload(whole).size(), read_size + 30 * 6);
    const Bytes bytes = payload(whole);
    // Only the part that is read can be cut short. A cut inside the trailing items would still
    // parse, so the packet is trimmed to read_size first.
    expect_every_prefix_is_cut_short<PacketServerCharacterQuestData>(
        packet(whole.command, Bytes(bytes.begin(), bytes.begin() + read_size)));
}

TEST(GameServerPacketsCharacterData, QuestSlotWithIdZeroStaysEmptyAndBadItemsReadEmpty) {
    Bytes bytes = payload(written_packet(quest_data().write()));
    const std::size_t first_quest = 50;
    put_u16(bytes, first_quest, 0); // expire time and the rest stay set
    const std::size_t last_quest = 50 + 9 * 66;
    // Skips the id, expire time, variables and switches of the quest: 644 + 30 = 674.
    const std::size_t first_item = last_quest + 2 + 4 + 20 + 4;
    bytes[first_item] = 20; // kind code 20 is no item kind
    // Keeps the item number nonzero (0x0114 >> 5 = 8), so the slot reads empty because of its kind
    // and not because of a missing number.
    bytes[first_item + 1] = 1;
    const auto read = read_bytes<PacketServerCharacterQuestData>(bytes);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->quest_state.active_quests[0].has_value());
    ASSERT_TRUE(read->quest_state.active_quests[9].has_value());
    EXPECT_FALSE(read->quest_state.active_quests[9]->items[0].has_value());
    EXPECT_FALSE(read->quest_state.active_quests[9]->expire_time.has_value());
}

} // namespace
