/*
 * Checks the record that makes another player's character appear for a client. It has a fixed-size
 * head, a flags word that announces an optional personal store, and an optional clan part at the
 * very end. No flag announces the clan: the reader tries to parse whatever bytes remain and drops
 * the clan if that fails, whereas errors before that point refuse the whole packet. Most tests
 * start from one full fixture, remove or spoil a single part and compare the complete record. The
 * writer is also checked for the values it clamps and those it refuses.
 */
#include "vosk-network-zarn/src/packets/game_server_packets_entity_character.hpp"

#include <gtest/gtest.h>

#include "vosk-network-zarn/tests/packets/packet_record_checks.hpp"
#include "vosk-network-zarn/tests/packets/packet_test_bytes.hpp"

namespace {

using namespace vosk_network_zarn;
using vosk_data::AmmoIndex;
using vosk_data::ClanMemberPosition;
using vosk_data::EquipmentIndex;
using vosk_data::ItemType;
using vosk_data::StatusEffectType;
using vosk_data::VehiclePartIndex;
using vosk_game_common::ActiveStatusEffect;
using vosk_game_common::CharacterClanMembership;
using vosk_game_common::CharacterGender;
using vosk_game_common::ClanMark;
using vosk_game_common::EquipmentItem;
using vosk_game_common::MoveMode;
using vosk_game_common::SpawnCommandState;
using vosk_game_common::StackableItem;
using vosk_network_common::PacketError;
using vosk_network_zarn_test::Bytes;
using vosk_network_zarn_test::expect_every_cut_fails;
using vosk_network_zarn_test::expect_other_command_refused;
using vosk_network_zarn_test::expect_round_trip;
using vosk_network_zarn_test::packet;
using vosk_network_zarn_test::packet_of;
using vosk_network_zarn_test::payload;
using vosk_network_zarn_test::write_error;

// Equipment as the wire carries it: parts with life 1000 and durability 0, ammo with quantity 999.
EquipmentItem spawned_part(ItemType type, std::size_t number) {
    return EquipmentItem{
        .item = {type, number}, .gem = 5, .durability = 0, .life = 1000, .grade = 3, .has_socket = true};
}

// Has both optional parts set. Tests that need a shorter record reset the store or the clan on
// their own copy.
PacketServerSpawnEntityCharacter spawned_character() {
    PacketServerSpawnEntityCharacter record;
    record.character_info.name = "Wanderer";
    record.character_info.gender = CharacterGender::Female;
    record.character_info.job = 211;
    record.character_info.face = 4;
    record.character_info.hair = 9;
    record.spawn_command_state = SpawnCommandState{SpawnCommandState::Sit{}};
    record.entity_id = ClientEntityId{42};
    auto& equipped = record.equipment.equipped_items;
    equipped[static_cast<std::size_t>(EquipmentIndex::Head)] = spawned_part(ItemType::Head, 12);
    equipped[static_cast<std::size_t>(EquipmentIndex::Weapon)] = spawned_part(ItemType::Weapon, 1023);
    equipped[static_cast<std::size_t>(EquipmentIndex::Back)] = spawned_part(ItemType::Back, 2);
    record.equipment.equipped_ammo[static_cast<std::size_t>(AmmoIndex::Bullet)] =
        StackableItem{{ItemType::Material, 301}, 999};
    record.equipment.equipped_vehicle[static_cast<std::size_t>(VehiclePartIndex::Leg)] =
        spawned_part(ItemType::Vehicle, 33);
    record.health = {3210};
    record.level = {98};
    record.move_mode = MoveMode::Drive;
    record.move_speed = {425.0f};
    record.passive_attack_speed = 15;
    record.position = {5200.0f, 5300.0f, 120.0f};
    record.status_effects[static_cast<std::size_t>(StatusEffectType::IncreaseMoveSpeed)] =
        ActiveStatusEffect{vosk_data::StatusEffectId(14), 40};
    record.team = {2};
    record.personal_store_info = std::pair<std::int32_t, std::string>{3, "Cheap potions"};
    record.clan_membership =
        CharacterClanMembership{{77}, ClanMark{ClanMark::Premade{2, 9}}, {4}, "Night Owls", ClanMemberPosition::Master};
    return record;
}

// The payload offset where the flags word starts: everything before it has a fixed size.
constexpr std::size_t flags_offset = 2 + 8 + 12 + 1 + 4 + 4 + 4 + 1 + 2 + 2 + 1 + 4 + 4 + 32 + 6 + 2 + 1 + 16 + 2;

TEST(GameServerPacketsEntityCharacter, ReadsBackAsWrittenWithAndWithoutOptionalParts) {
    expect_round_trip(spawned_character());
    auto plain = spawned_character();
    plain.personal_store_info.reset();
    plain.clan_membership.reset();
    expect_round_trip(plain);
    auto custom = spawned_character();
    custom.personal_store_info.reset();
    custom.clan_membership->mark = ClanMark{ClanMark::Custom{0xABCD}};
    expect_round_trip(custom);
}

// The clan has to go first, because a cut inside it is not an error. With it left in, the helper
// would meet prefixes that read successfully.
TEST(GameServerPacketsEntityCharacter, EveryCutBeforeTheClanPartIsRefused) {
    auto without_clan = spawned_character();
    without_clan.clan_membership.reset();
    expect_every_cut_fails(without_clan);
}

TEST(GameServerPacketsEntityCharacter, ACutInsideTheClanPartDropsOnlyTheClan) {
    const auto whole = spawned_character();
    auto without_clan = whole;
    without_clan.clan_membership.reset();
    const auto full = payload(packet_of(whole));
    // The clan part is last, so the length of the record without it is where the clan bytes begin.
    // The loop starts with no clan bytes at all and stops one byte short of the complete part,
    // where the clan would be read.
    const auto start = payload(packet_of(without_clan)).size();
    for (std::size_t n = start; n < full.size(); ++n) {
        EXPECT_EQ(PacketServerSpawnEntityCharacter::read(packet(0x793, Bytes(full.begin(), full.begin() + n))),
                  without_clan)
            << "cut at " << n;
    }
}

TEST(GameServerPacketsEntityCharacter, ABadClanPartIsDroppedNeverAnError) {
    auto without_clan = spawned_character();
    without_clan.clan_membership.reset();
    const auto head = payload(packet_of(without_clan));
    // Appends hand-made clan bytes to a valid record without a clan: a 32-bit id, two 16-bit mark
    // words, a level, a position and a zero-terminated name.
    const auto with_tail = [&](Bytes tail) {
        Bytes bytes = head;
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return PacketServerSpawnEntityCharacter::read(packet(0x793, bytes));
    };
    // Each tail differs from the good one below in a single respect, so it shows that this one
    // field is enough to drop the clan.
    const Bytes bad_tails[] = {
        {0, 0, 0, 0, 2, 0, 9, 0, 4, 6, 'N', 0},  // clan id 0
        {77, 0, 0, 0, 2, 0, 9, 0, 0, 6, 'N', 0}, // level 0
        {77, 0, 0, 0, 2, 0, 9, 0, 4, 7, 'N', 0}, // position 7
        {77, 0, 0, 0, 2, 0, 0, 0, 4, 6, 'N', 0}, // premade mark without foreground
        {77, 0, 0, 0, 2, 0, 9, 0, 4, 6, 'N'},    // unterminated name
        {77, 0, 0, 0, 2, 0, 9, 0, 4, 6, 0xFF, 0} // name not UTF-8
    };
    for (const auto& tail : bad_tails) {
        EXPECT_EQ(with_tail(tail), without_clan);
    }
    // The control case: the same bytes with nothing spoiled do give a clan. Without it, a reader
    // that dropped every clan would pass the loop above.
    const auto good = with_tail({77, 0, 0, 0, 2, 0, 9, 0, 4, 6, 'N', 0});
    ASSERT_TRUE(good.has_value());
    ASSERT_TRUE(good->clan_membership.has_value());
    EXPECT_EQ(good->clan_membership->name, "N");
}

// The reader must go by the flag alone. If it took the bytes after the head for a store, the clan
// bytes would be consumed as store data and the clan lost.
TEST(GameServerPacketsEntityCharacter, WithoutTheStoreFlagFollowingBytesAreTheClanPart) {
    auto record = spawned_character();
    record.personal_store_info.reset();
    const auto bytes = payload(packet_of(record));
    EXPECT_EQ(Bytes(bytes.begin() + flags_offset, bytes.begin() + flags_offset + 4), (Bytes{0, 0, 0, 0}));
    const auto read = PacketServerSpawnEntityCharacter::read(packet(0x793, bytes));
    ASSERT_TRUE(read.has_value());
    EXPECT_FALSE(read->personal_store_info.has_value());
    EXPECT_EQ(read->clan_membership, record.clan_membership);

    const auto with_store = payload(packet_of(spawned_character()));
    // The store sets the value 2 in the flags word. The fixture's status effect is present in both
    // records and leaves these four bytes at 0 in the first.
    EXPECT_EQ(Bytes(with_store.begin() + flags_offset, with_store.begin() + flags_offset + 4), (Bytes{2, 0, 0, 0}));
}

// Race, rank, unique id and revive zone are set here but do not travel. After reading they hold
// the same defaults as the untouched fixture, among them revive zone 1 instead of 9.
TEST(GameServerPacketsEntityCharacter, FillsWhatTheWireDoesNotCarry) {
    auto record = spawned_character();
    record.character_info.race = 3;
    record.character_info.rank = 5;
    record.character_info.unique_id = 1234;
    record.character_info.revive_zone_id = vosk_data::ZoneId(9);
    const auto read = PacketServerSpawnEntityCharacter::read(packet_of(record));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->character_info, spawned_character().character_info);
    EXPECT_EQ(read->character_info.revive_zone_id, vosk_data::ZoneId(1));
    EXPECT_EQ(read->equipment.equipped_items[static_cast<std::size_t>(EquipmentIndex::Ring)], std::nullopt);
}

// Two policies meet here. Speed and height are clamped without an error, 70000.5 to 65535 and -20
// to 0, so the packet is still written. The integer fields throw, because a wrapped level or gem
// would look like a different valid value.
TEST(GameServerPacketsEntityCharacter, WriterClampsSpeedAndHeightAndRefusesWideValues) {
    auto record = spawned_character();
    record.move_speed = {70000.5f};
    record.position.z = -20.0f;
    const auto read = PacketServerSpawnEntityCharacter::read(packet_of(record));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->move_speed.speed, 65535.0f);
    EXPECT_EQ(read->position.z, 0.0f);

    auto high_level = spawned_character();
    high_level.level = {256};
    EXPECT_EQ(write_error(high_level), "value out of bounds for field PacketServerSpawnEntityCharacter.level");
    auto slow = spawned_character();
    slow.passive_attack_speed = -1;
    EXPECT_EQ(write_error(slow), "value out of bounds for field PacketServerSpawnEntityCharacter.passive_attack_speed");
    auto big_clan = spawned_character();
    big_clan.clan_membership->level = {300};
    EXPECT_EQ(write_error(big_clan), "value out of bounds for field PacketServerSpawnEntityCharacter.clan_membership");
    auto gem = spawned_character();
    // The error names the packed item part, not the spawn record, because the range check belongs
    // to the encoding of a single part.
    gem.equipment.equipped_items[static_cast<std::size_t>(EquipmentIndex::Head)]->gem = 512;
    EXPECT_EQ(write_error(gem), "value out of bounds for field PacketEquipmentItemPart.gem");
}

TEST(GameServerPacketsEntityCharacter, ReaderRefusesZeroIdsBadCodesAndOtherCommands) {
    const auto invalid = std::unexpected(PacketError::InvalidPacket);
    const auto bytes = payload(packet_of(spawned_character()));
    auto zero_id = bytes;
    // The entity id is the first 16-bit word, and both bytes are cleared to make it 0.
    zero_id[0] = zero_id[1] = 0;
    EXPECT_EQ(PacketServerSpawnEntityCharacter::read(packet(0x793, zero_id)), invalid);
    auto bad_gender = bytes;
    // Offset 35 holds the gender code. As 2 is no gender, the whole packet is refused, unlike a
    // bad value in the clan part.
    bad_gender[2 + 8 + 12 + 1 + 4 + 4 + 4] = 2;
    EXPECT_EQ(PacketServerSpawnEntityCharacter::read(packet(0x793, bad_gender)), invalid);
    auto bad_move_mode = bytes;
    // Offset 22 holds the move mode, where 3 is not a known code.
    bad_move_mode[2 + 8 + 12] = 3;
    EXPECT_EQ(PacketServerSpawnEntityCharacter::read(packet(0x793, bad_move_mode)), invalid);
    expect_other_command_refused(spawned_character(), 0x791);
}

} // namespace
