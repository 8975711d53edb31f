/*
 * Checks the byte codes that stand for item, equipment, vehicle, skill and hotbar slots by driving
 * the wire codecs in both directions: bytes are read into a slot, and a slot is written and
 * compared with its bytes. Refusals come in two kinds, InvalidPacket for a code outside its range
 * and UnexpectedEof for too few bytes. Each test builds its own input, so the tests share no state
 * and can run in any order.
 */
#include "vosk-network-zarn/src/packets/common_packets_slots.hpp"

#include <gtest/gtest.h>

#include "vosk-network-zarn/tests/packets/packet_test_bytes.hpp"

namespace {

using namespace vosk_network_zarn;
using vosk_data::AmmoIndex;
using vosk_data::EquipmentIndex;
using vosk_data::VehiclePartIndex;
using vosk_game_common::HotbarSlot;
using vosk_game_common::InventoryPageType;
using vosk_game_common::ItemSlot;
using vosk_game_common::SkillSlot;
using vosk_network_common::PacketError;
using vosk_network_zarn_test::Bytes;
using vosk_network_zarn_test::ok;
using vosk_network_zarn_test::read_by;
using vosk_network_zarn_test::written_by;

struct SlotCase {
    std::uint8_t code;
    ItemSlot slot;
};

TEST(CommonPacketsSlots, ItemSlotCodesReadAndWriteBothWidths) {
    // The codes form four adjoining ranges: 1 to 11 equipment, 12 to 131 inventory, 132 to 134
    // ammo and 135 to 138 vehicle parts. An inventory code is 12 + page * 30 + index, so Materials
    // index 29 gives 12 + 2 * 30 + 29 = 101. Rows at the range edges catch an offset that is off
    // by one.
    const SlotCase cases[] = {
        {1, {ItemSlot::Equipment{EquipmentIndex::Face}}},
        {4, {ItemSlot::Equipment{EquipmentIndex::Back}}},
        {11, {ItemSlot::Equipment{EquipmentIndex::Earring}}},
        {12, {ItemSlot::Inventory{InventoryPageType::Equipment, 0}}},
        {42, {ItemSlot::Inventory{InventoryPageType::Consumables, 0}}},
        {101, {ItemSlot::Inventory{InventoryPageType::Materials, 29}}},
        {131, {ItemSlot::Inventory{InventoryPageType::Vehicles, 29}}},
        {132, {ItemSlot::Ammo{AmmoIndex::Arrow}}},
        {134, {ItemSlot::Ammo{AmmoIndex::Throw}}},
        {135, {ItemSlot::Vehicle{VehiclePartIndex::Body}}},
        {138, {ItemSlot::Vehicle{VehiclePartIndex::Arms}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const Bytes narrow{c.code};
        // The 16-bit form is the same code with the low byte first, so its high byte is zero.
        const Bytes wide{c.code, 0};
        EXPECT_EQ(read_by<ItemSlot>(narrow, wire::item_slot_u8), c.slot);
        EXPECT_EQ(read_by<ItemSlot>(wide, wire::item_slot_u16), c.slot);
        EXPECT_EQ(written_by(c.slot, wire::item_slot_u8), narrow);
        EXPECT_EQ(written_by(c.slot, wire::item_slot_u16), wide);
    }
}

TEST(CommonPacketsSlots, ItemSlotCodeZeroAndAbove138AreInvalid) {
    for (const Bytes& bytes : {Bytes{0}, Bytes{139}, Bytes{255}}) {
        EXPECT_EQ(read_by<ItemSlot>(bytes, wire::item_slot_u8), std::unexpected(PacketError::InvalidPacket));
    }
    // The bare decoder reports a bad code as an empty optional, where the wire reader reports
    // InvalidPacket.
    EXPECT_EQ(decode_item_slot(0), std::nullopt);
    EXPECT_EQ(decode_item_slot(139), std::nullopt);
    // 7 is a valid code, so this failure comes from the absent second byte alone.
    EXPECT_EQ(read_by<ItemSlot>(Bytes{7}, wire::item_slot_u16), std::unexpected(PacketError::UnexpectedEof));
}

TEST(CommonPacketsSlots, EquipmentAndVehicleIndexesRejectCodesOutsideTheirRange) {
    for (std::uint8_t code = 1; code <= 11; ++code) {
        // Equipment codes are one-based: code 1 is enumerator 0 and code 11 is enumerator 10. That
        // leaves 0 as a code to refuse.
        const auto index = static_cast<EquipmentIndex>(code - 1);
        EXPECT_EQ(read_by<EquipmentIndex>(Bytes{code, 0}, wire::equipment_index_u16), index);
        EXPECT_EQ(written_by(index, wire::equipment_index_u8), Bytes{code});
    }
    for (const Bytes& bytes : {Bytes{0}, Bytes{12}}) {
        EXPECT_EQ(read_by<EquipmentIndex>(bytes, wire::equipment_index_u8),
                  std::unexpected(PacketError::InvalidPacket));
    }
    // Vehicle parts on their own are zero-based, so 0 is a real part here and 4 is the first
    // refused code.
    for (std::uint8_t code = 0; code < 4; ++code) {
        EXPECT_EQ(read_by<VehiclePartIndex>(Bytes{code, 0}, wire::vehicle_part_index_u16),
                  static_cast<VehiclePartIndex>(code));
    }
    EXPECT_EQ(read_by<VehiclePartIndex>(Bytes{4, 0}, wire::vehicle_part_index_u16),
              std::unexpected(PacketError::InvalidPacket));
}

TEST(CommonPacketsSlots, SkillSlotIsPageTimesThirtyPlusIndex) {
    // 2 * 30 + 7 = 67, and reading splits it again into quotient 2 and remainder 7.
    EXPECT_EQ(written_by(SkillSlot{2, 7}, wire::skill_slot_u8), Bytes{67});
    EXPECT_EQ(read_by<SkillSlot>(Bytes{67}, wire::skill_slot_u8), (SkillSlot{2, 7}));
}

struct HotbarCase {
    Bytes bytes;
    std::optional<HotbarSlot> slot;
};

TEST(CommonPacketsSlots, HotbarWordsReadAndWrite) {
    // The type takes the low 5 bits and the index the 11 bits above, stored low byte first. For
    // type 1 and index 42 the word is 1 + 42 * 32 = 1345, or 0x0541, giving bytes 0x41, 0x05.
    const auto word = [](unsigned type, unsigned index) {
        const unsigned w = type | index << 5;
        return Bytes{static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8)};
    };
    // What the index means depends on the type: type 1 holds an item slot code (42 is Consumables
    // 0), type 3 a skill slot code (35 is page 1, index 5), and the others a plain number.
    const HotbarCase cases[] = {
        {word(0, 0), std::nullopt},
        {word(1, 42), HotbarSlot{HotbarSlot::Inventory{{ItemSlot::Inventory{InventoryPageType::Consumables, 0}}}}},
        {word(2, 9), HotbarSlot{HotbarSlot::Command{9}}},
        {word(3, 35), HotbarSlot{HotbarSlot::Skill{SkillSlot{1, 5}}}},
        {word(4, 2047), HotbarSlot{HotbarSlot::Emote{2047}}},
        {word(5, 3), HotbarSlot{HotbarSlot::Dialog{3}}},
        {word(6, 4), HotbarSlot{HotbarSlot::ClanSkill{4}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_by<std::optional<HotbarSlot>>(c.bytes, wire::hotbar_slot), ok(c.slot));
        EXPECT_EQ(written_by(c.slot, wire::hotbar_slot), c.bytes);
    }
    // Unknown types read as an empty slot, not as an error, whatever their index. They are not
    // written back, since an empty slot is written as zero.
    for (const Bytes& empty : {word(7, 5), word(31, 2047)}) {
        EXPECT_EQ(read_by<std::optional<HotbarSlot>>(empty, wire::hotbar_slot), ok(std::optional<HotbarSlot>()));
    }
    // The type is known here, but the item slot code inside the index is out of range, and that
    // does fail the read.
    for (const Bytes& invalid : {word(1, 0), word(1, 139)}) {
        EXPECT_EQ(read_by<std::optional<HotbarSlot>>(invalid, wire::hotbar_slot),
                  std::unexpected(PacketError::InvalidPacket));
    }
}

TEST(CommonPacketsSlots, HotbarIndexAbove2047IsRefusedWithoutWriting) {
    PacketWriter writer(0);
    // 2048 needs a twelfth bit: shifted by 5 it is 65536, which would vanish from a 16-bit word
    // and leave command 0.
    const auto result = write_part(writer, std::optional(HotbarSlot{HotbarSlot::Command{2048}}), wire::hotbar_slot, "");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), "value out of bounds for field PacketHotbarSlot.index");
    // The range check has to come before the first byte goes out, or a refused slot would leave a
    // partial field behind.
    EXPECT_TRUE(writer.data().empty());
}

} // namespace
