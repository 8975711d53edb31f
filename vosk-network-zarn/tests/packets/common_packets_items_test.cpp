#include "vosk-network-zarn/src/packets/common_packets_items.hpp"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "vosk-network-zarn/tests/packets/packet_test_bytes.hpp"

namespace {

using namespace vosk_network_zarn;
using vosk_data::EquipmentIndex;
using vosk_data::ItemType;
using vosk_game_common::DroppedItem;
using vosk_game_common::EquipmentItem;
using vosk_game_common::Item;
using vosk_game_common::Money;
using vosk_game_common::StackableItem;
using vosk_network_common::PacketError;
using vosk_network_zarn_test::Bytes;
using vosk_network_zarn_test::ok;
using vosk_network_zarn_test::written;

Bytes u48(std::uint64_t value) {
    Bytes out;
    for (int i = 0; i < 6; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    return out;
}

EquipmentItem full_equipment() {
    return EquipmentItem{.item = {ItemType::Weapon, 1023},
                         .gem = 511,
                         .durability = 127,
                         .life = 1023,
                         .grade = 15,
                         .is_crafted = true,
                         .has_socket = true,
                         .is_appraised = true};
}

TEST(CommonPacketsItems, EquipmentItemFullPlacesEveryField) {
    const EquipmentItem item{.item = {ItemType::Body, 5},
                             .gem = 3,
                             .durability = 40,
                             .life = 900,
                             .grade = 2,
                             .is_crafted = true,
                             .has_socket = false,
                             .is_appraised = true};
    const std::uint64_t word = 3 | 5 << 5 | 1 << 15 | 3 << 16 | std::uint64_t{40} << 25 | std::uint64_t{900} << 32 |
                               std::uint64_t{1} << 43 | std::uint64_t{2} << 44;
    const Bytes bytes = u48(word);
    EXPECT_EQ(written([&](auto& w) { ASSERT_TRUE(write_equipment_item_full(w, item)); }), bytes);
    PacketReader reader(bytes);
    EXPECT_EQ(read_equipment_item_full(reader), item);
}

TEST(CommonPacketsItems, ItemsRoundTripAtTheEdgesOfTheirBitRanges) {
    const Item items[] = {
        Item{EquipmentItem{.item = {ItemType::Weapon, 999},
                           .gem = 511,
                           .durability = 127,
                           .life = 1023,
                           .grade = 15,
                           .is_crafted = true,
                           .has_socket = true,
                           .is_appraised = true}},
        Item{EquipmentItem{.item = {ItemType::Vehicle, 999}}},
        Item{EquipmentItem{.item = {ItemType::Face, 1}}},
        Item{StackableItem{{ItemType::Quest, 999}, 0xFFFFFFFF}},
        Item{StackableItem{{ItemType::Consumable, 1}, 1}},
    };
    for (const auto& item : items) {
        const Bytes bytes = written([&](auto& w) { ASSERT_TRUE(write_item_full(w, item)); });
        ASSERT_EQ(bytes.size(), 6u);
        PacketReader reader(bytes);
        EXPECT_EQ(read_item_full(reader), item);
        EXPECT_EQ(decode_item_full_bytes(bytes), item);
    }
    const Bytes max_equipment = written([](auto& w) { ASSERT_TRUE(write_equipment_item_full(w, full_equipment())); });
    PacketReader reader(max_equipment);
    EXPECT_EQ(read_equipment_item_full(reader), full_equipment());
}

TEST(CommonPacketsItems, NothingIsWrittenAsZeros) {
    EXPECT_EQ(written([](auto& w) { ASSERT_TRUE(write_item_full(w, std::nullopt)); }), Bytes(6, 0));
    EXPECT_EQ(written([](auto& w) { ASSERT_TRUE(write_equipment_item_full(w, std::nullopt)); }), Bytes(6, 0));
    EXPECT_EQ(written([](auto& w) { ASSERT_TRUE(write_stackable_item_full(w, std::nullopt)); }), Bytes(6, 0));
    EXPECT_EQ(written([](auto& w) { ASSERT_TRUE(write_equipment_item_part(w, std::nullopt)); }), Bytes(4, 0));
    EXPECT_EQ(written([](auto& w) { ASSERT_TRUE(write_equipment_ammo_part(w, std::nullopt)); }), Bytes(2, 0));
}

struct EmptyCase {
    const char* name;
    Bytes bytes;
};

TEST(CommonPacketsItems, ContentsThatAreNotAnItemReadAsEmpty) {
    const EmptyCase equipment_cases[] = {
        {"all zero", u48(0)},        {"stackable kind", u48(10 | 5 << 5)},
        {"kind 0", u48(0 | 5 << 5)}, {"kind 15", u48(15 | 5 << 5)},
        {"number 0", u48(8)},
    };
    for (const auto& c : equipment_cases) {
        SCOPED_TRACE(c.name);
        PacketReader reader(c.bytes);
        EXPECT_EQ(read_equipment_item_full(reader), ok(std::optional<EquipmentItem>()));
        EXPECT_EQ(decode_item_full_bytes(c.bytes), std::nullopt);
    }
    const EmptyCase stackable_cases[] = {
        {"equipment kind", u48(8 | 5 << 5 | std::uint64_t{3} << 16)},
        {"quantity 0", u48(10 | 5 << 5)},
        {"number 0", u48(10 | std::uint64_t{3} << 16)},
    };
    for (const auto& c : stackable_cases) {
        SCOPED_TRACE(c.name);
        PacketReader reader(c.bytes);
        EXPECT_EQ(read_stackable_item_full(reader), ok(std::optional<StackableItem>()));
    }
}

TEST(CommonPacketsItems, NumberAbove999IsEmptyOnlyInTheCombinedForm) {
    const Bytes bytes = u48(8 | 1000 << 5);
    PacketReader single(bytes);
    EXPECT_EQ(read_equipment_item_full(single), (EquipmentItem{.item = {ItemType::Weapon, 1000}}));
    PacketReader combined(bytes);
    EXPECT_EQ(read_item_full(combined), ok(std::optional<Item>()));
}

TEST(CommonPacketsItems, ItemOrMoneyReadsMoneyByKindCode31) {
    const Bytes money = u48(0x1F | std::uint64_t{500} << 16);
    EXPECT_EQ(money[0], 0x1F);
    PacketReader reader(money);
    EXPECT_EQ(read_item_or_money_full(reader), (DroppedItem{Money{500}}));
    EXPECT_EQ(written([](auto& w) { write_item_full_money(w, Money{500}); }), money);

    const Bytes no_money = u48(0x1F);
    PacketReader empty(no_money);
    EXPECT_EQ(read_item_or_money_full(empty), ok(std::optional<DroppedItem>()));

    const Item item{StackableItem{{ItemType::Material, 7}, 20}};
    const Bytes item_bytes = written([&](auto& w) { ASSERT_TRUE(write_item_full(w, item)); });
    PacketReader item_reader(item_bytes);
    EXPECT_EQ(read_item_or_money_full(item_reader), (DroppedItem{item}));
}

TEST(CommonPacketsItems, PartsReadWithTheirFixedUntransmittedFields) {
    const EquipmentItem sent{.item = {ItemType::Head, 12},
                             .gem = 300,
                             .durability = 90,
                             .life = 10,
                             .grade = 9,
                             .is_crafted = true,
                             .has_socket = true,
                             .is_appraised = true};
    const Bytes part = written([&](auto& w) { ASSERT_TRUE(write_equipment_item_part(w, sent)); });
    const std::uint32_t word = 12 | 300 << 10 | 1 << 19 | 9 << 20;
    EXPECT_EQ(part, (Bytes{static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                           static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)}));
    PacketReader reader(part);
    EXPECT_EQ(read_equipment_item_part(reader, ItemType::Head),
              (EquipmentItem{.item = {ItemType::Head, 12}, .gem = 300, .life = 1000, .grade = 9, .has_socket = true}));
    PacketReader stackable(part);
    EXPECT_EQ(read_equipment_item_part(stackable, ItemType::Gem), ok(std::optional<EquipmentItem>()));

    const Bytes ammo = written([](auto& w) {
        ASSERT_TRUE(write_equipment_ammo_part(w, StackableItem{{ItemType::Material, 301}, 12}));
    });
    EXPECT_EQ(ammo, (Bytes{static_cast<std::uint8_t>(301 * 32 + 12), static_cast<std::uint8_t>((301 * 32 + 12) >> 8)}));
    PacketReader ammo_reader(ammo);
    EXPECT_EQ(read_equipment_ammo_part(ammo_reader), (StackableItem{{ItemType::Material, 301}, 999}));
    const Bytes weapon_ammo{8 | 1 << 5, 0};
    PacketReader weapon(weapon_ammo);
    EXPECT_EQ(read_equipment_ammo_part(weapon), ok(std::optional<StackableItem>()));
}

TEST(CommonPacketsItems, VisiblePartsFollowTheWireOrderAndLeaveOtherSlotsEmpty) {
    Bytes bytes;
    for (std::uint8_t number = 1; number <= 8; ++number) {
        bytes.insert(bytes.end(), {number, 0, 0, 0});
    }
    PacketReader reader(bytes);
    const auto equipment = read_equipment_visible_part(reader);
    ASSERT_TRUE(equipment);
    const std::pair<EquipmentIndex, ItemType> order[] = {
        {EquipmentIndex::Head, ItemType::Head},     {EquipmentIndex::Body, ItemType::Body},
        {EquipmentIndex::Hands, ItemType::Hands},   {EquipmentIndex::Feet, ItemType::Feet},
        {EquipmentIndex::Face, ItemType::Face},     {EquipmentIndex::Back, ItemType::Back},
        {EquipmentIndex::Weapon, ItemType::Weapon}, {EquipmentIndex::SubWeapon, ItemType::SubWeapon}};
    std::size_t number = 1;
    for (const auto& [index, type] : order) {
        const auto& slot = equipment->equipped_items[static_cast<std::size_t>(index)];
        ASSERT_TRUE(slot);
        EXPECT_EQ(slot->item, (vosk_data::ItemReference{type, number++}));
    }
    for (auto index : {EquipmentIndex::Necklace, EquipmentIndex::Ring, EquipmentIndex::Earring}) {
        EXPECT_FALSE(equipment->equipped_items[static_cast<std::size_t>(index)]);
    }
    EXPECT_EQ(written([&](auto& w) { ASSERT_TRUE(write_equipment_visible_part(w, *equipment)); }), bytes);
    Bytes truncated(bytes.begin(), bytes.end() - 1);
    PacketReader short_reader(truncated);
    EXPECT_EQ(read_equipment_visible_part(short_reader), std::unexpected(PacketError::UnexpectedEof));
}

struct BoundsCase {
    const char* message;
    std::function<PacketEncodeResult(PacketWriter&)> write;
};

TEST(CommonPacketsItems, ValuesWiderThanTheirFieldsAreRefused) {
    auto equipment = [](auto change) {
        EquipmentItem item{.item = {ItemType::Weapon, 1}};
        change(item);
        return item;
    };
    const BoundsCase cases[] = {
        {"PacketEquipmentItemFull.item_number",
         [&](auto& w) { return write_equipment_item_full(w, equipment([](auto& i) { i.item.item_number = 1024; })); }},
        {"PacketEquipmentItemFull.gem",
         [&](auto& w) { return write_equipment_item_full(w, equipment([](auto& i) { i.gem = 512; })); }},
        {"PacketEquipmentItemFull.durability",
         [&](auto& w) { return write_equipment_item_full(w, equipment([](auto& i) { i.durability = 128; })); }},
        {"PacketEquipmentItemFull.life",
         [&](auto& w) { return write_equipment_item_full(w, equipment([](auto& i) { i.life = 1024; })); }},
        {"PacketEquipmentItemFull.grade",
         [&](auto& w) { return write_equipment_item_full(w, equipment([](auto& i) { i.grade = 16; })); }},
        {"PacketStackableItemFull.item_number",
         [](auto& w) {
             return write_stackable_item_full(w, StackableItem{{ItemType::Gem, 1024}, 1});
         }},
        {"PacketEquipmentItemPart.item_number",
         [&](auto& w) { return write_equipment_item_part(w, equipment([](auto& i) { i.item.item_number = 1024; })); }},
        {"PacketEquipmentItemPart.gem",
         [&](auto& w) { return write_equipment_item_part(w, equipment([](auto& i) { i.gem = 512; })); }},
        {"PacketEquipmentItemPart.grade",
         [&](auto& w) { return write_equipment_item_part(w, equipment([](auto& i) { i.grade = 16; })); }},
        {"PacketEquipmentAmmoPart.item_number",
         [](auto& w) {
             return write_equipment_ammo_part(w, StackableItem{{ItemType::Material, 1024}, 1});
         }},
    };
    for (const auto& c : cases) {
        PacketWriter writer(0);
        const auto result = c.write(writer);
        ASSERT_FALSE(result) << c.message;
        EXPECT_EQ(result.error().message(), std::string("value out of bounds for field ") + c.message);
        EXPECT_TRUE(writer.data().empty()) << c.message;
    }
}

} // namespace
