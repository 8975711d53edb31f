/*
 * Checks how npcs, monsters and dropped items are announced to a client and how entities are
 * removed again. Builder functions supply fully filled records, which the tests send through
 * writer and reader, cut short, or alter before comparing bytes. One test pins the whole npc
 * layout, and the byte offsets used elsewhere follow from it. Zero ids, foreign commands and drops
 * with nothing in them are refused, while a removal list of any length, even an empty one, is
 * valid.
 */
#include "vosk-network-zarn/src/packets/game_server_packets_entity_spawn.hpp"

#include <gtest/gtest.h>

#include "vosk-network-zarn/tests/packets/packet_record_checks.hpp"
#include "vosk-network-zarn/tests/packets/packet_test_bytes.hpp"

namespace {

using namespace vosk_network_zarn;
using namespace std::chrono_literals;
using vosk_data::ItemType;
using vosk_data::StatusEffectType;
using vosk_game_common::ActiveStatusEffect;
using vosk_game_common::DroppedItem;
using vosk_game_common::EquipmentItem;
using vosk_game_common::Item;
using vosk_game_common::Money;
using vosk_game_common::MoveMode;
using vosk_game_common::SpawnCommandState;
using vosk_game_common::StatusEffectTable;
using vosk_network_common::PacketError;
using vosk_network_zarn_test::Bytes;
using vosk_network_zarn_test::expect_every_cut_fails;
using vosk_network_zarn_test::expect_other_command_refused;
using vosk_network_zarn_test::expect_round_trip;
using vosk_network_zarn_test::packet;
using vosk_network_zarn_test::packet_of;
using vosk_network_zarn_test::payload;
using vosk_network_zarn_test::write_error;

// Slots are indexed by the numeric value of the effect type, and those not set here stay empty.
// One effect has the value 0 on purpose of coverage: a reader that took 0 for "no effect" would
// fail the round trip.
StatusEffectTable effects() {
    StatusEffectTable table{};
    table[static_cast<std::size_t>(StatusEffectType::Poisoned)] = ActiveStatusEffect{vosk_data::StatusEffectId(7), 0};
    table[static_cast<std::size_t>(StatusEffectType::IncreaseMaxHp)] =
        ActiveStatusEffect{vosk_data::StatusEffectId(12), 250};
    table[static_cast<std::size_t>(StatusEffectType::DecreaseAttackSpeed)] =
        ActiveStatusEffect{vosk_data::StatusEffectId(17), 30};
    return table;
}

// The height of the position must stay 0, because the spawn carries only x and y and any other
// height would be lost on the way back.
PacketServerSpawnEntityNpc npc() {
    return PacketServerSpawnEntityNpc{
        .entity_id = ClientEntityId{12},
        .npc = {vosk_data::NpcId(1001), 3},
        .direction = 90.5f,
        .position = {520000.0f, 510000.0f, 0.0f},
        .team = {2},
        .health = {1500},
        .spawn_command_state = SpawnCommandState{SpawnCommandState::Attack{ClientEntityId{4}, {10.0f, 20.0f, 0.0f}}},
        .move_mode = MoveMode::Run,
        .status_effects = effects(),
    };
}

// Covers what the npc record does not: a negative health, which reads back only if the field is
// signed, and a Move state without its optional second member.
PacketServerSpawnEntityMonster monster() {
    return PacketServerSpawnEntityMonster{
        .entity_id = ClientEntityId{13},
        .npc = {vosk_data::NpcId(88), 0},
        .position = {1.0f, 2.0f, 0.0f},
        .team = {100},
        .health = {-5},
        .spawn_command_state = SpawnCommandState{SpawnCommandState::Move{{3.0f, 4.0f, 0.0f}, std::nullopt}},
        .move_mode = MoveMode::Walk,
        .status_effects = effects(),
    };
}

// Builds an owned drop around the given item; callers reset the owner or the time when they need
// another case.
PacketServerSpawnEntityItemDrop item_drop(DroppedItem item) {
    return PacketServerSpawnEntityItemDrop{
        ClientEntityId{300}, std::move(item), {7.0f, 8.0f, 0.0f}, ClientEntityId{12}, 1500ms};
}

const DroppedItem dropped_sword{Item{EquipmentItem{.item = {ItemType::Weapon, 120}, .durability = 40, .life = 800}}};

TEST(GameServerPacketsEntitySpawn, EveryRecordReadsBackAsWritten) {
    expect_round_trip(npc());
    expect_round_trip(monster());
    expect_round_trip(item_drop(dropped_sword));
    expect_round_trip(item_drop(DroppedItem{Money{500}}));
    auto unowned = item_drop(DroppedItem{Item{vosk_game_common::StackableItem{{ItemType::Material, 3}, 40}}});
    unowned.owner_entity_id = std::nullopt;
    expect_round_trip(unowned);
    // 0xFFFF is the largest id that survives, since ids travel as two bytes.
    expect_round_trip(PacketServerRemoveEntities{{ClientEntityId{1}, ClientEntityId{0xFFFF}}});
    expect_round_trip(PacketServerRemoveEntities{});
}

// A removal list cannot be checked this way, because a shortened one is still a valid list.
TEST(GameServerPacketsEntitySpawn, EveryCutOfASpawnIsRefused) {
    expect_every_cut_fails(npc());
    expect_every_cut_fails(monster());
    expect_every_cut_fails(item_drop(dropped_sword));
}

TEST(GameServerPacketsEntitySpawn, NpcSpawnLaysOutItsFieldsInWireOrder) {
    auto record = npc();
    // Clearing the effects and using Stop makes the mask and the 12 state bytes zero, so the
    // layout below shows the fixed fields only.
    record.status_effects = {};
    record.spawn_command_state = SpawnCommandState{SpawnCommandState::Stop{}};
    // Numbers are little-endian: health 1500 is 0x05DC, npc id 1001 is 0x03E9, and direction 90.5
    // is the float 0x42B50000.
    const Bytes expected = {
        12,   0,    0x00, 0xE8, 0xFD, 0x48, 0x00, 0x06, 0xF9, 0x48,       // entity, x, y
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0, 0, // command state
        1,                                                                // move mode
        0xDC, 0x05, 0,    0,                                              // health
        2,    0,    0,    0,                                              // team
        0,    0,    0,    0,                                              // status mask
        0xE9, 0x03, 3,    0,                                              // npc id, quest index
        0x00, 0x00, 0xB5, 0x42,                                           // direction
        0,    0,                                                          // ignored
    };
    const auto p = packet_of(record);
    EXPECT_EQ(p.command, 0x791);
    EXPECT_EQ(payload(p), expected);
}

TEST(GameServerPacketsEntitySpawn, ReadersRefuseZeroIdsAndOtherCommands) {
    const auto invalid = std::unexpected(PacketError::InvalidPacket);
    auto bytes = payload(packet_of(npc()));
    bytes[0] = bytes[1] = 0;
    EXPECT_EQ(PacketServerSpawnEntityNpc::read(packet(0x791, bytes)), invalid);
    auto zero_npc = payload(packet_of(monster()));
    // The npc id starts at 35: 2 for the entity, 8 for x and y, 12 for the state, 1 for the mode,
    // and 4 each for health, team and status mask. Set effects do not move it, as only their mask
    // comes before it.
    zero_npc[35] = zero_npc[36] = 0; // npc id
    EXPECT_EQ(PacketServerSpawnEntityMonster::read(packet(0x792, zero_npc)), invalid);
    expect_other_command_refused(npc(), 0x792);
    expect_other_command_refused(monster(), 0x791);
    // This record has an empty payload, which its own command accepts, so only the command can
    // cause the refusal.
    expect_other_command_refused(PacketServerRemoveEntities{}, 0x795);
}

TEST(GameServerPacketsEntitySpawn, ItemDropNeedsAnItemOrMoney) {
    const auto invalid = std::unexpected(PacketError::InvalidPacket);
    const Bytes position = {0, 0, 0x80, 0x3F, 0, 0, 0, 0x40};
    const Bytes tail = {5, 0, 0, 0, 0xDC, 0x05};
    // Puts six item bytes between a fixed position of 1.0, 2.0 and a tail with entity 5, owner 0
    // and 1500 ms, so the item is all that differs between the cases.
    const auto drop = [&](Bytes item) {
        Bytes bytes = position;
        bytes.insert(bytes.end(), item.begin(), item.end());
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return PacketServerSpawnEntityItemDrop::read(packet(0x7a6, bytes));
    };
    // A first byte of 0x1F marks money, with the amount in the last four bytes: F4 01 00 00 is
    // 500. Money of 0 and an all-zero item both leave nothing to drop, so both are refused.
    EXPECT_EQ(drop({0x1F, 0, 0, 0, 0, 0}), invalid);
    EXPECT_EQ(drop({0, 0, 0, 0, 0, 0}), invalid);
    const auto money = drop({0x1F, 0, 0xF4, 0x01, 0, 0});
    ASSERT_TRUE(money.has_value());
    EXPECT_EQ(money->dropped_item, DroppedItem{Money{500}});
    EXPECT_EQ(money->remaining_time, 1s + 500ms);
    // An owner id of 0 means nobody owns the drop; unlike a zero entity id, it is not an error.
    EXPECT_EQ(money->owner_entity_id, std::nullopt);
    EXPECT_EQ(money->position.z, 0.0f);

    // The amount has 32 bits on the wire, and this value is the first that does not fit.
    EXPECT_EQ(write_error(item_drop(DroppedItem{Money{0x1'0000'0000}})),
              "value out of bounds for field PacketServerSpawnEntityItemDrop.dropped_item");
    // An error from inside the item names the item's own record and field, not those of the drop.
    EXPECT_EQ(write_error(item_drop(DroppedItem{Item{EquipmentItem{.item = {ItemType::Weapon, 1024}}}})),
              "value out of bounds for field PacketEquipmentItemFull.item_number");
    auto long_lived = item_drop(dropped_sword);
    long_lived.remaining_time = 70000ms;
    const auto bytes = payload(packet_of(long_lived));
    // The time keeps its low 16 bits instead of failing: 70000 is written as 70000 - 65536 = 4464.
    EXPECT_EQ(bytes[bytes.size() - 2] | bytes[bytes.size() - 1] << 8, 70000 & 0xFFFF);
}

TEST(GameServerPacketsEntitySpawn, RemovedIdsEndAtTheFirstZeroOrTheEnd) {
    struct Case {
        Bytes bytes;
        std::vector<ClientEntityId> ids;
    };
    // An empty payload gives no ids. In the second case the zero after 5 ends the list, so 7 is
    // not returned; in the third the odd byte 9 is dropped, as it cannot form an id.
    const Case cases[] = {
        {{}, {}},
        {{5, 0, 0, 0, 7, 0}, {ClientEntityId{5}}},
        {{5, 0, 6, 0, 9}, {ClientEntityId{5}, ClientEntityId{6}}},
        {{0, 0, 5, 0}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PacketServerRemoveEntities::read(packet(0x794, c.bytes)), PacketServerRemoveEntities{c.ids});
    }
    // Only the low 16 bits of an id are written, so 0x10005 goes out as 5. No closing zero is
    // added.
    EXPECT_EQ(payload(packet_of(PacketServerRemoveEntities{{ClientEntityId{0x10005}, ClientEntityId{2}}})),
              (Bytes{5, 0, 2, 0}));
}

} // namespace
