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
using vosk_network_zarn_test::written;

struct SlotCase {
    std::uint8_t code;
    ItemSlot slot;
};

TEST(CommonPacketsSlots, ItemSlotCodesReadAndWriteBothWidths) {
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
        const Bytes wide{c.code, 0};
        PacketReader r8(narrow);
        EXPECT_EQ(read_item_slot_u8(r8), c.slot);
        PacketReader r16(wide);
        EXPECT_EQ(read_item_slot_u16(r16), c.slot);
        EXPECT_EQ(written([&](auto& w) { write_item_slot_u8(w, c.slot); }), narrow);
        EXPECT_EQ(written([&](auto& w) { write_item_slot_u16(w, c.slot); }), wide);
    }
}

TEST(CommonPacketsSlots, ItemSlotCodeZeroAndAbove138AreInvalid) {
    for (const Bytes& bytes : {Bytes{0}, Bytes{139}, Bytes{255}}) {
        PacketReader reader(bytes);
        EXPECT_EQ(read_item_slot_u8(reader), std::unexpected(PacketError::InvalidPacket));
    }
    EXPECT_EQ(decode_item_slot(0), std::nullopt);
    EXPECT_EQ(decode_item_slot(139), std::nullopt);
    const Bytes short_payload{7};
    PacketReader empty(short_payload);
    EXPECT_EQ(read_item_slot_u16(empty), std::unexpected(PacketError::UnexpectedEof));
}

TEST(CommonPacketsSlots, EquipmentAndVehicleIndexesRejectCodesOutsideTheirRange) {
    for (std::uint8_t code = 1; code <= 11; ++code) {
        const auto index = static_cast<EquipmentIndex>(code - 1);
        const Bytes wide{code, 0};
        PacketReader reader(wide);
        EXPECT_EQ(read_equipment_index_u16(reader), index);
        EXPECT_EQ(written([&](auto& w) { write_equipment_index_u8(w, index); }), Bytes{code});
    }
    for (const Bytes& bytes : {Bytes{0}, Bytes{12}}) {
        PacketReader reader(bytes);
        EXPECT_EQ(read_equipment_index_u8(reader), std::unexpected(PacketError::InvalidPacket));
    }
    for (std::uint8_t code = 0; code < 4; ++code) {
        const Bytes bytes{code, 0};
        PacketReader reader(bytes);
        EXPECT_EQ(read_vehicle_part_index_u16(reader), static_cast<VehiclePartIndex>(code));
    }
    const Bytes four_bytes{4, 0};
    PacketReader four(four_bytes);
    EXPECT_EQ(read_vehicle_part_index_u16(four), std::unexpected(PacketError::InvalidPacket));
}

TEST(CommonPacketsSlots, SkillSlotIsPageTimesThirtyPlusIndex) {
    EXPECT_EQ(written([](auto& w) { write_skill_slot_u8(w, SkillSlot{2, 7}); }), Bytes{67});
    const Bytes code{67};
    PacketReader reader(code);
    EXPECT_EQ(read_skill_slot_u8(reader), (SkillSlot{2, 7}));
}

struct HotbarCase {
    Bytes bytes;
    std::optional<HotbarSlot> slot;
};

TEST(CommonPacketsSlots, HotbarWordsReadAndWrite) {
    const auto word = [](unsigned type, unsigned index) {
        const unsigned w = type | index << 5;
        return Bytes{static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8)};
    };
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
        PacketReader reader(c.bytes);
        EXPECT_EQ(read_hotbar_slot(reader), ok(c.slot));
        EXPECT_EQ(written([&](auto& w) { ASSERT_TRUE(write_hotbar_slot(w, c.slot)); }), c.bytes);
    }
    for (const Bytes& empty : {word(7, 5), word(31, 2047)}) {
        PacketReader reader(empty);
        EXPECT_EQ(read_hotbar_slot(reader), ok(std::optional<HotbarSlot>()));
    }
    for (const Bytes& invalid : {word(1, 0), word(1, 139)}) {
        PacketReader reader(invalid);
        EXPECT_EQ(read_hotbar_slot(reader), std::unexpected(PacketError::InvalidPacket));
    }
}

TEST(CommonPacketsSlots, HotbarIndexAbove2047IsRefusedWithoutWriting) {
    PacketWriter writer(0);
    const auto result = write_hotbar_slot(writer, HotbarSlot{HotbarSlot::Command{2048}});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), "value out of bounds for field PacketHotbarSlot.index");
    EXPECT_TRUE(writer.data().empty());
}

} // namespace
