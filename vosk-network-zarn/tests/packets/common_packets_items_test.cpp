/*
 * Pins the bit layouts in which items, drops and visible equipment travel, by comparing written
 * bytes with words built by hand and reading them back. The cases separate three outcomes:
 * contents that do not describe an item read successfully as empty, a drop with nothing in it or a
 * truncated block is an error, and a value too wide for its field is refused on writing. The short
 * part layouts leave some fields out, so their tests expect fixed values on reading instead of a
 * full round trip.
 */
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
using vosk_network_zarn_test::invalid_packet;
using vosk_network_zarn_test::ok;
using vosk_network_zarn_test::read_by;
using vosk_network_zarn_test::written_by;

// Gives the low 48 bits as six bytes, low byte first, so tests can write an item as shifted
// fields; bits from 48 up are dropped.
Bytes u48(std::uint64_t value) {
    Bytes out;
    for (int i = 0; i < 6; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    return out;
}

// Each number is the largest its field holds: 10 bits for the item number and life, 9 for the gem,
// 7 for durability and 4 for the grade. Item number 1023 is above 999, so this value suits the
// equipment codec but not the combined one.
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
    // From the low end: kind in bits 0-4, number in 5-14, a flag in 15, gem in 16-24, durability
    // in 25-31, life in 32-41, flags in 42 and 43, grade in 44-47. Bit 42 is 0 here because
    // `has_socket` is false.
    const std::uint64_t word = 3 | 5 << 5 | 1 << 15 | 3 << 16 | std::uint64_t{40} << 25 | std::uint64_t{900} << 32 |
                               std::uint64_t{1} << 43 | std::uint64_t{2} << 44;
    const Bytes bytes = u48(word);
    EXPECT_EQ(written_by(item, wire::equipment_item_full), bytes);
    EXPECT_EQ(read_by<std::optional<EquipmentItem>>(bytes, wire::equipment_item_full), item);
}

TEST(CommonPacketsItems, ItemsRoundTripAtTheEdgesOfTheirBitRanges) {
    // Item numbers stop at 999 because the combined form reads anything above as empty. The
    // largest quantity fills all 32 bits above bit 15.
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
        const Bytes bytes = written_by(item, wire::item_full);
        ASSERT_EQ(bytes.size(), 6u);
        EXPECT_EQ(read_by<std::optional<Item>>(bytes, wire::item_full), item);
        // The stand-alone decoder must agree with the field codec on the same six bytes.
        EXPECT_EQ(decode_item_full_bytes(bytes), item);
    }
    const Bytes max_equipment = written_by(full_equipment(), wire::equipment_item_full);
    EXPECT_EQ(read_by<std::optional<EquipmentItem>>(max_equipment, wire::equipment_item_full), full_equipment());
}

TEST(CommonPacketsItems, NothingIsWrittenAsZeros) {
    // An absent item keeps the full width of its layout, so the fields after it do not move.
    EXPECT_EQ(written_by(std::nullopt, wire::item_full), Bytes(6, 0));
    EXPECT_EQ(written_by(std::nullopt, wire::equipment_item_full), Bytes(6, 0));
    EXPECT_EQ(written_by(std::nullopt, wire::stackable_item_full), Bytes(6, 0));
    EXPECT_EQ(written_by(std::nullopt, wire::EquipmentItemPart{ItemType::Head}), Bytes(4, 0));
    EXPECT_EQ(written_by(std::nullopt, wire::equipment_ammo_part), Bytes(2, 0));
}

// `name` labels the case in the failure output, as the checks run in a loop.
struct EmptyCase {
    const char* name;
    Bytes bytes;
};

TEST(CommonPacketsItems, ContentsThatAreNotAnItemReadAsEmpty) {
    // The low five bits are the kind and the next ten the number. Kind 8 is a weapon and kind 10
    // is stackable, so u48(8) is a weapon whose number is 0.
    const EmptyCase equipment_cases[] = {
        {"all zero", u48(0)},        {"stackable kind", u48(10 | 5 << 5)},
        {"kind 0", u48(0 | 5 << 5)}, {"kind 15", u48(15 | 5 << 5)},
        {"number 0", u48(8)},
    };
    for (const auto& c : equipment_cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read_by<std::optional<EquipmentItem>>(c.bytes, wire::equipment_item_full),
                  ok(std::optional<EquipmentItem>()));
        // The stackable case is empty for the combined decoder too, because its quantity, from bit
        // 16 up, is 0.
        EXPECT_EQ(decode_item_full_bytes(c.bytes), std::nullopt);
    }
    // Each case has one thing wrong. The first has number 5 and quantity 3, so only its kind rules
    // it out.
    const EmptyCase stackable_cases[] = {
        {"equipment kind", u48(8 | 5 << 5 | std::uint64_t{3} << 16)},
        {"quantity 0", u48(10 | 5 << 5)},
        {"number 0", u48(10 | std::uint64_t{3} << 16)},
    };
    for (const auto& c : stackable_cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read_by<std::optional<StackableItem>>(c.bytes, wire::stackable_item_full),
                  ok(std::optional<StackableItem>()));
    }
}

TEST(CommonPacketsItems, NumberAbove999IsEmptyOnlyInTheCombinedForm) {
    // 1000 << 5 | 8 is 0x7D08, so the bytes are 08 7D and four zeros.
    const Bytes bytes = u48(8 | 1000 << 5);
    EXPECT_EQ(read_by<std::optional<EquipmentItem>>(bytes, wire::equipment_item_full),
              (EquipmentItem{.item = {ItemType::Weapon, 1000}}));
    EXPECT_EQ(read_by<std::optional<Item>>(bytes, wire::item_full), ok(std::optional<Item>()));
}

TEST(CommonPacketsItems, ItemOrMoneyReadsMoneyByKindCode31) {
    // The amount starts at bit 16, and 500 is 0x1F4, so the bytes are 1F 00 F4 01 00 00.
    const Bytes money = u48(0x1F | std::uint64_t{500} << 16);
    EXPECT_EQ(money[0], 0x1F);
    EXPECT_EQ(read_by<DroppedItem>(money, wire::dropped_item_full), (DroppedItem{Money{500}}));
    EXPECT_EQ(written_by(DroppedItem{Money{500}}, wire::dropped_item_full), money);

    // No money and no item: a drop must carry one.
    EXPECT_EQ(read_by<DroppedItem>(u48(0x1F), wire::dropped_item_full), invalid_packet);
    // The same six zeros read as an empty optional through `item_full`, but are an error for a
    // drop.
    EXPECT_EQ(read_by<DroppedItem>(u48(0), wire::dropped_item_full), invalid_packet);

    const Item item{StackableItem{{ItemType::Material, 7}, 20}};
    const Bytes item_bytes = written_by(item, wire::item_full);
    EXPECT_EQ(read_by<DroppedItem>(item_bytes, wire::dropped_item_full), (DroppedItem{item}));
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
    const Bytes part = written_by(sent, wire::EquipmentItemPart{ItemType::Head});
    // Number in bits 0-9, gem in 10-18, socket flag in 19, grade in 20-23. The result is
    // 0x009CB00C, sent as 0C B0 9C 00.
    const std::uint32_t word = 12 | 300 << 10 | 1 << 19 | 9 << 20;
    EXPECT_EQ(part, (Bytes{static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                           static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)}));
    // Durability, life and the crafted and appraised flags are not sent. Life comes back as 1000
    // rather than the 10 that was written, and the others as their defaults.
    EXPECT_EQ(read_by<std::optional<EquipmentItem>>(part, wire::EquipmentItemPart{ItemType::Head}),
              (EquipmentItem{.item = {ItemType::Head, 12}, .gem = 300, .life = 1000, .grade = 9, .has_socket = true}));
    // The bytes hold no item type, so the caller supplies it. A gem is not equipment, so the same
    // bytes read as empty.
    EXPECT_EQ(read_by<std::optional<EquipmentItem>>(part, wire::EquipmentItemPart{ItemType::Gem}),
              ok(std::optional<EquipmentItem>()));

    const Bytes ammo = written_by(StackableItem{{ItemType::Material, 301}, 12}, wire::equipment_ammo_part);
    // The 12 added here is the kind code of `Material` in the low five bits, not the quantity,
    // which is not sent and reads back as 999. The word is 9644, or 0x25AC, sent as AC 25.
    EXPECT_EQ(ammo, (Bytes{static_cast<std::uint8_t>(301 * 32 + 12), static_cast<std::uint8_t>((301 * 32 + 12) >> 8)}));
    EXPECT_EQ(read_by<std::optional<StackableItem>>(ammo, wire::equipment_ammo_part),
              (StackableItem{{ItemType::Material, 301}, 999}));
    // Kind 8 is a weapon, which cannot be a stackable item.
    const Bytes weapon_ammo{8 | 1 << 5, 0};
    EXPECT_EQ(read_by<std::optional<StackableItem>>(weapon_ammo, wire::equipment_ammo_part),
              ok(std::optional<StackableItem>()));
}

TEST(CommonPacketsItems, VisiblePartsFollowTheWireOrderAndLeaveOtherSlotsEmpty) {
    Bytes bytes;
    // Eight four-byte parts numbered 1 to 8, so two swapped slots would show as wrong numbers.
    for (std::uint8_t number = 1; number <= 8; ++number) {
        bytes.insert(bytes.end(), {number, 0, 0, 0});
    }
    const auto equipment = read_by<vosk_game_common::Equipment>(bytes, wire::equipment_visible_part);
    ASSERT_TRUE(equipment);
    // `Weapon` comes before `SubWeapon` here, while the character list packet sends those two the
    // other way round, so the two orders must not be merged.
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
    EXPECT_EQ(written_by(*equipment, wire::equipment_visible_part), bytes);
    // Losing one byte of the last slot fails the whole read instead of leaving that slot empty.
    Bytes truncated(bytes.begin(), bytes.end() - 1);
    EXPECT_EQ(read_by<vosk_game_common::Equipment>(truncated, wire::equipment_visible_part),
              std::unexpected(PacketError::UnexpectedEof));
}

// `write` is a function so that cases with different value types and codecs fit in one table;
// `message` is the field name expected at the end of the error.
struct BoundsCase {
    const char* message;
    std::function<PacketEncodeResult(PacketWriter&)> write;
};

TEST(CommonPacketsItems, ValuesWiderThanTheirFieldsAreRefused) {
    // Starts from a valid weapon and lets the case spoil one field, so the refusal can only come
    // from that field. The values used are one past the limit, such as 512 for the 9-bit gem.
    auto equipment = [](auto change) {
        EquipmentItem item{.item = {ItemType::Weapon, 1}};
        change(item);
        return item;
    };
    const BoundsCase cases[] = {
        {"PacketEquipmentItemFull.item_number",
         [&](auto& w) {
             return write_part(w, equipment([](auto& i) { i.item.item_number = 1024; }), wire::equipment_item_full, "");
         }},
        {"PacketEquipmentItemFull.gem",
         [&](auto& w) {
             return write_part(w, equipment([](auto& i) { i.gem = 512; }), wire::equipment_item_full, "");
         }},
        {"PacketEquipmentItemFull.durability",
         [&](auto& w) {
             return write_part(w, equipment([](auto& i) { i.durability = 128; }), wire::equipment_item_full, "");
         }},
        {"PacketEquipmentItemFull.life",
         [&](auto& w) {
             return write_part(w, equipment([](auto& i) { i.life = 1024; }), wire::equipment_item_full, "");
         }},
        {"PacketEquipmentItemFull.grade",
         [&](auto& w) {
             return write_part(w, equipment([](auto& i) { i.grade = 16; }), wire::equipment_item_full, "");
         }},
        {"PacketStackableItemFull.item_number",
         [](auto& w) {
             return write_part(w, StackableItem{{ItemType::Gem, 1024}, 1}, wire::stackable_item_full, "");
         }},
        {"PacketEquipmentItemPart.item_number",
         [&](auto& w) {
             return write_part(w, equipment([](auto& i) { i.item.item_number = 1024; }),
                               wire::EquipmentItemPart{ItemType::Weapon}, "");
         }},
        {"PacketEquipmentItemPart.gem",
         [&](auto& w) {
             return write_part(w, equipment([](auto& i) { i.gem = 512; }), wire::EquipmentItemPart{ItemType::Weapon},
                               "");
         }},
        {"PacketEquipmentItemPart.grade",
         [&](auto& w) {
             return write_part(w, equipment([](auto& i) { i.grade = 16; }), wire::EquipmentItemPart{ItemType::Weapon},
                               "");
         }},
        {"PacketEquipmentAmmoPart.item_number",
         [](auto& w) {
             return write_part(w, StackableItem{{ItemType::Material, 1024}, 1}, wire::equipment_ammo_part, "");
         }},
    };
    for (const auto& c : cases) {
        // A new writer for each case, so the check for emptiness below covers this write alone.
        PacketWriter writer(0);
        const auto result = c.write(writer);
        ASSERT_FALSE(result) << c.message;
        EXPECT_EQ(result.error().message(), std::string("value out of bounds for field ") + c.message);
        // A refused value must leave no partial bytes behind.
        EXPECT_TRUE(writer.data().empty()) << c.message;
    }
}

} // namespace
