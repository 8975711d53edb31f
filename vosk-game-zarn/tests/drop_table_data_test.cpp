/*
 * Checks how a drop is picked from the item drop table, one draw at a time. The helpers build
 * small item and NPC databases and a table held in memory, load them through get_drop_table, and
 * hand back the concrete table so that get_drop_with can be fed a fixed list of draws. Item
 * numbers, NPC rates and table columns depend on one another, so changing one of them shifts the
 * expected values of the cases. The later tests cover short, empty, non-numeric and missing
 * tables, then the generated data and the draws that get_drop makes itself.
 */
#include "vosk-game-zarn/src/drop_table_data.hpp"

#include <climits>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "testing/files/memory_device.hpp"
#include "testing/files/stb_writer.hpp"
#include "vosk-data-zarn/src/item_database.hpp"
#include "vosk-data-zarn/src/npc_database.hpp"
#include "vosk-data-zarn/tests/test_data.hpp"
#include "vosk-game-zarn/tests/rule_test_support.hpp"

namespace {

using namespace vosk_data;
using vosk_game_common::DroppedItem;
using vosk_game_common::EquipmentItem;
using vosk_game_common::Item;
using vosk_game_common::Money;
using vosk_game_common::StackableItem;
using vosk_game_zarn::DropTableData;
using vosk_game_zarn_test::FixedDraws;
using vosk_game_zarn_test::ItemTables;
using vosk_game_zarn_test::NpcTables;
using vosk_testing_files::StbTable;

// The list is filled with push_back because a braced list would have to copy the unique_ptr. The
// caller gives up the device here, so its files must be added before the call.
vosk_file_readers::VirtualFilesystem vfs_with(std::unique_ptr<vosk_testing_files::MemoryDevice> device) {
    std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
    devices.push_back(std::move(device));
    return vosk_file_readers::VirtualFilesystem(std::move(devices));
}

// Item numbers match the last three digits of the codes in drop_rows: 8003 is weapon 3, 14002 is
// vehicle 2. Head 9 and material 1 have no record here, yet both are expected to drop, the head
// with durability 0.
std::shared_ptr<const ItemDatabase> items() {
    ItemTables t;
    auto& weapon = t.add<ItemType::Weapon>(3).item_data;
    weapon.durability = 50;
    weapon.quality = 40;
    // Quality 40 + 60 = 100 is the socket limit for this weapon: a draw of 99 gives a socket, a
    // draw of 100 does not.
    t.add<ItemType::Weapon>(6, {.quality = 40, .durability = 50, .rare_type = 1});
    t.add<ItemType::Weapon>(7, {.durability = 50, .rare_type = 2});
    t.add<ItemType::Weapon>(8, {.durability = 50, .rare_type = 3});
    t.add<ItemType::Weapon>(9, {.durability = 50, .rare_type = 5});
    t.add<ItemType::Weapon>(10, {.durability = 200});
    t.add<ItemType::Jewellery>(4, {.durability = 30});
    t.add<ItemType::Vehicle>(2, {.durability = 70, .rare_type = 2});
    t.add<ItemType::Consumable>(1);
    t.add<ItemType::Gem>(5);
    return t.build();
}

// A draw equal to a rate still hits. For NPC 1 a money draw of 30 gives money and 31 goes on to
// the items; an item-rate draw of 50 uses its own row and 51 the zone's. NPCs 2 to 6 set no money
// rate, so even a money draw of 1 misses.
std::shared_ptr<const NpcDatabase> npcs() {
    NpcTables t;
    auto& plain = t.add(1);
    plain.level = 10;
    // This rate decides whether money drops. The factor 30 in the money amounts is level + 20,
    // equal here by coincidence; NPC 7 tells the two apart, with a factor of 10^9 + 20 at a rate
    // of 100.
    plain.drop_money_rate = 30;
    plain.drop_item_rate = 50;
    plain.drop_table_index = 1;
    auto& rich = t.add(7);
    rich.level = 1'000'000'000;
    rich.drop_money_rate = 100;
    auto& generous = t.add(6);
    generous.drop_item_rate = INT_MAX;
    generous.drop_table_index = 1;
    // With item rate 100 a third draw of 1 picks row 1, so these four NPCs differ from one another
    // in level alone.
    for (const auto& [id, level] :
         std::initializer_list<std::pair<int, int>>{{2, 5400}, {3, -5000}, {4, -70}, {5, 300}}) {
        auto& npc = t.add(static_cast<std::uint16_t>(id));
        npc.level = level;
        npc.drop_item_rate = 100;
        npc.drop_table_index = 1;
    }
    return t.build();
}

// Row 0 is empty, row 1 is the NPCs' row, row 2 the zone's. Columns 0-29 hold the first draw,
// 31-50 four groups of five.
StbTable drop_rows() {
    StbTable table(3, 51);
    // The index in this array is the column draw k. Codes 1 to 4 name a group. From 1000 up, the
    // thousands give the item type and the rest the item number, so 7004 is jewellery 4. The
    // values 999, -5 and 0 drop nothing.
    const std::int64_t row1[] = {10001, 3, 14002, 8003, 7004, 2009, 999, -5, 0, 4, 8006, 8007, 8008, 8009, 8010};
    for (std::size_t column = 0; column < std::size(row1); ++column) {
        table.set_int(1, column, row1[column]);
    }
    // A group's cell is column 26 + 5 × code + draw. Code 3 with draw 0 gives 26 + 15 + 0 = 41.
    // Code 4 with draw 4 gives 50, the last column, which is left unset and so reads as 0.
    table.set_int(1, 41, 11005);
    table.set_int(2, 0, 12001);
    return table;
}

// Returns the concrete type because the tests call get_drop_with and read row_size and table. A
// failed cast is reported with EXPECT_NE, since the ASSERT macros cannot be used in a function
// that returns a value.
std::unique_ptr<DropTableData> drop_table(const StbTable& rows) {
    auto device = std::make_unique<vosk_testing_files::MemoryDevice>();
    device->add("3DDATA/STB/ITEM_DROP.STB", vosk_testing_files::write_stb(rows));
    auto table = vosk_game_zarn::get_drop_table(vfs_with(std::move(device)), items(), npcs());
    auto* data = dynamic_cast<DropTableData*>(table.get());
    EXPECT_NE(data, nullptr);
    // Ownership passes to the pointer returned below. Without the release, both pointers would
    // delete the same table.
    table.release();
    return std::unique_ptr<DropTableData>(data);
}

// The defaults give NPC 1 a drop value of 31 when the first draw is 1. Cases name just the fields
// they change, and designated initialisers must follow the declaration order, so reordering these
// fields breaks them.
struct Inputs {
    std::int32_t item_drop_bonus = 100;
    // 2 is the smallest multiplier that gives NPC 1 money at the default drop value: 30 × 2 × 81 =
    // 4860 and 4860 / 3200 = 1, while a multiplier of 1 gives 2430, which divides down to 0.
    std::int32_t money_multiplier = 2;
    std::uint16_t npc = 1;
    std::uint16_t zone_row = 2;
    std::int32_t drop_penalty = 0;
    std::int32_t drop_value_bonus = 0;
    std::int32_t quality_bonus = 0;
};

// fields is a copy, so the empty .item that the cases pass can be replaced here by the type and
// number.
DroppedItem equipment(ItemType type, std::size_t number, EquipmentItem fields) {
    fields.item = ItemReference{type, number};
    return DroppedItem{Item{fields}};
}
DroppedItem stack(ItemType type, std::size_t number, std::uint32_t quantity) {
    return DroppedItem{Item{StackableItem{ItemReference{type, number}, quantity}}};
}

struct DropCase {
    std::string name;
    Inputs in;
    // In order: m, the money draw, the item-rate draw, the column k, a cell from 0 to 4 if the
    // code names a group, then what the item needs. Weapon 3 takes gem, durability, life and grade
    // draws, a gem or material takes a quantity draw, and a consumable or vehicle takes none. The
    // list stops where the result is already settled, as after the money draw when money drops.
    std::vector<std::int32_t> draws;
    std::optional<DroppedItem> expected;
};

// NPC 1 (level 10, item rate 50) with item bonus 100 and draw m = 1:
// drop_value = T(0.38 × ((0 + 16) × −3.5 + (150 − 1) − 10)) = T(0.38 × 83) = 31, so k < 30.
// Equipment from NPC 1, rare type 0, draws r = 1: g = (24 × (200 + T(4.0) − 1) − 1440) / 14 − 100
// = 145, gem = 145 mod 80 = 65; durability T(50 × 423 × 0.5 / 201) = 52; life 20000 / 31 = 645;
// grade: x = (150 − (15 + 1) + 135) × 0.4 / 31 = 3.47, T − 1 = 2.
std::vector<DropCase> drop_cases() {
    // Below level 230 the gem remainder is taken by level + 70, which is 80 for NPC 1. A gem found
    // this way comes with is_appraised set; the gem of a rare 3 item does not.
    const EquipmentItem weapon3{.item = {}, .gem = 65, .durability = 52, .life = 645, .grade = 2, .is_appraised = true};
    return {
        {"penalty above 10 draws nothing", {.drop_penalty = 11}, {}, std::nullopt},
        {"money: 30 x 2 x (10 + 31 + 40) / 3200", {}, {1, 30}, DroppedItem{Money{1}}},
        {"money below 3200 is nothing", {.money_multiplier = 1}, {1, 30}, std::nullopt},
        // 30 × 10^6 × 81 = 2.43e9 does not fit 32 bits; it stays money.
        {"money past 32 bits", {.money_multiplier = 1'000'000}, {1, 30}, DroppedItem{Money{759'375}}},
        // T(0.38 × (−56 + 49 − 10)) < 0.
        // NPC 7 (level 10^9, money rate 100): drop_value T(0.38 × 33) = 12, and
        // (10^9 + 20) × 100 × (10^9 + 52) is past the 64-bit range: it saturates.
        {"money saturates past 64 bits",
         {.money_multiplier = 100, .npc = 7},
         {1, 1},
         DroppedItem{Money{INT64_MAX / 3200}}},
        {"no drop value", {.item_drop_bonus = 0}, {1}, std::nullopt},
        {"negative penalty counts as 0", {.money_multiplier = 2, .drop_penalty = -5}, {1, 30}, DroppedItem{Money{1}}},
        // pen 10: T(0.38 × (−91 + 149 − 10)) = 18; 30 × 100 × 68 / 3200 = 63.
        {"penalty 10 lowers the drop value",
         {.money_multiplier = 100, .drop_penalty = 10},
         {1, 30},
         DroppedItem{Money{63}}},
        {"consumable from the NPC's row", {}, {1, 31, 50, 0}, stack(ItemType::Consumable, 1, 1)},
        // q = (0 + 1 + 20 / 9) / 35 + 1 = 1.
        {"zone row when the item-rate draw misses", {}, {1, 31, 51, 0, 1}, stack(ItemType::Material, 1, 1)},
        // Group 3: column 26 + 15 + 0; q = (0 + 1 + 20 / 9) / 35 + 1 = 1.
        {"group code draws from its five columns", {}, {1, 31, 50, 1, 0, 1}, stack(ItemType::Gem, 5, 1)},
        {"empty group cell is nothing", {}, {1, 31, 50, 9, 4}, std::nullopt},
        {"vehicle keeps the base durability",
         {},
         {1, 31, 50, 2},
         equipment(ItemType::Vehicle, 2, {.item = {}, .durability = 70, .life = 1000})},
        {"weapon with gem, durability, life and grade",
         {},
         {1, 31, 50, 3, 1, 201, 31, 1},
         equipment(ItemType::Weapon, 3, weapon3)},
        // No gem and no grade draw; T(30 × 423 × 0.5 / 300) = 21, 20000 / 130 = 153.
        {"jewellery has no gem and no grade",
         {},
         {1, 31, 50, 4, 300, 130},
         equipment(ItemType::Jewellery, 4, {.item = {}, .durability = 21, .life = 153})},
        // g = (24 × 104 − 1440) / 113 − 100 < 0.
        {"missing base item",
         {},
         {1, 31, 50, 5, 100, 250, 31, 1},
         equipment(ItemType::Head, 9, {.item = {}, .durability = 0, .life = 645, .grade = 2})},
        {"code below 1000 is nothing", {}, {1, 31, 50, 6}, std::nullopt},
        {"negative code is nothing", {}, {1, 31, 50, 7}, std::nullopt},
        {"code 0 is nothing", {}, {1, 31, 50, 8}, std::nullopt},
        {"rare 1: socket when quality + 60 beats the draw",
         {},
         {1, 31, 50, 10, 99, 201, 31, 1},
         equipment(ItemType::Weapon, 6,
                   {.item = {}, .durability = 52, .life = 645, .grade = 2, .has_socket = true, .is_appraised = true})},
        {"rare 1: no socket otherwise",
         {},
         {1, 31, 50, 10, 100, 201, 31, 1},
         equipment(ItemType::Weapon, 6, {.item = {}, .durability = 52, .life = 645, .grade = 2})},
        {"rare 2: socket always",
         {},
         {1, 31, 50, 11, 201, 31, 1},
         equipment(ItemType::Weapon, 7,
                   {.item = {}, .durability = 52, .life = 645, .grade = 2, .has_socket = true, .is_appraised = true})},
        {"rare 3: gem 100 + draw",
         {},
         {1, 31, 50, 12, 40, 201, 31, 1},
         equipment(ItemType::Weapon, 8, {.item = {}, .gem = 140, .durability = 52, .life = 645, .grade = 2})},
        {"rare above 3: nothing added",
         {},
         {1, 31, 50, 13, 201, 31, 1},
         equipment(ItemType::Weapon, 9, {.item = {}, .durability = 52, .life = 645, .grade = 2})},
        // T(200 × 423 × 0.5 / 201) = 210, clamped to 100; quality 0: g = 145 again.
        {"durability is at most 100",
         {},
         {1, 31, 50, 14, 1, 201, 31, 1},
         equipment(ItemType::Weapon, 10,
                   {.item = {}, .gem = 65, .durability = 100, .life = 645, .grade = 2, .is_appraised = true})},
        // NPC 2 (level 5400, item rate 100): drop_value T(0.38 × 133) = 50;
        // q = (0 + 1 + 5410 / 9) / 54 + 1 = 12, limited to 10.
        {"gem stack is at most 10", {.npc = 2}, {1, 1, 1, 1, 0, 1}, stack(ItemType::Gem, 5, 10)},
        // NPC 3 (level −5000): q = (1 − 554) / 54 + 1 = −9, taken as unsigned: 10.
        {"negative gem count is 10", {.npc = 3}, {1, 1, 1, 1, 0, 1}, stack(ItemType::Gem, 5, 10)},
        // drop_value T(0.38 × (−40 + 83)) = 16; q = (−40 + 1 + 2) / 20 + 1 = 0.
        {"gem count 0 is nothing", {.drop_value_bonus = -40}, {1, 31, 50, 1, 0, 1}, std::nullopt},
        // NPC 4 (level −70): g = 433 but level + 70 = 0, so no gem; durability
        // T(50 × (200 − 21 + 320) × 0.5 / 201) = 62, life 24000 / 31 = 774, grade T(539 × 0.4 / 31) − 1 = 5 → 3.
        {"level -70 gives no gem instead of dividing by 0",
         {.npc = 4},
         {1, 1, 1, 3, 1, 201, 31, 1},
         equipment(ItemType::Weapon, 3, {.item = {}, .durability = 62, .life = 774, .grade = 3})},
        // NPC 5 (level 300): g = (24 × 519 − 1440) / 14 − 100 = 686, 686 mod 301 = 84;
        // grade T((300 − 451 + 135) × 0.4 / 31) − 1 < 0 → 0; durability T(50 × 610 × 0.5 / 201) = 75.
        {"level 230 and above takes the gem mod 301",
         {.npc = 5},
         {1, 1, 1, 3, 1, 201, 31, 1},
         equipment(ItemType::Weapon, 3,
                   {.item = {}, .gem = 84, .durability = 75, .life = 774, .grade = 0, .is_appraised = true})},
        // An NPC without a record: level 0, rates 0, so T(0.38 × 33) = 12, the zone row, no row draw;
        // q = (0 + 1 + 10 / 9) / 16 + 1 = 1.
        {"unknown NPC uses the zone row", {.npc = 9}, {1, 100, 0, 1}, stack(ItemType::Material, 1, 1)},
        // NPC 6 (item rate INT_MAX) with both bonuses INT_MAX: the drop value saturates at INT_MAX
        // and q = (INT_MAX + 1 + 1) / (INT_MAX + 4) + 1 = 1 without overflow.
        {"saturated drop value",
         {.item_drop_bonus = INT_MAX, .npc = 6, .drop_value_bonus = INT_MAX},
         {1, 1, 1, 1, 0, 1},
         stack(ItemType::Gem, 5, 1)},
        {"zone row past the table is nothing", {.npc = 9, .zone_row = 65535}, {1, 100, 0}, std::nullopt},
    };
}

TEST(DropTable, get_drop_follows_the_draws) {
    const auto table = drop_table(drop_rows());
    for (const auto& c : drop_cases()) {
        // The draw position belongs to this object, so each case needs a new one to start from its
        // first draw.
        FixedDraws draws(c.draws);
        const auto& in = c.in;
        const auto drop = table->get_drop_with(in.item_drop_bonus, in.money_multiplier, NpcId(in.npc), in.zone_row,
                                               in.drop_penalty, in.drop_value_bonus, in.quality_bonus, draws.draw());
        EXPECT_EQ(drop, c.expected) << c.name;
        // The right drop alone is not enough, because a missing draw would shift the ones after
        // it. Requiring the list to be used up also catches a branch that stops drawing too early.
        EXPECT_EQ(draws.used(), draws.size()) << c.name;
    }
}

// Cells lie row after row in one array, here with row 1 at indexes 2 and 3 and row 2 at 4 and 5. A
// column must therefore be checked against row_size and not just the array's length, or a
// consumable from the next row could drop.
TEST(DropTable, a_short_row_never_reads_the_next_row) {
    // Two columns: the group code 2 of row 1 points past the row; row 2 starts right after it.
    StbTable rows(3, 2);
    // Code 2 with cell draw 0 asks for column 26 + 10 + 0 = 36 of a row that has two.
    rows.set_int(1, 0, 2).set_int(1, 1, 10001).set_int(2, 0, 10001).set_int(2, 1, 10001);
    const auto table = drop_table(rows);
    for (const std::int32_t k : {0, 1}) {
        // The group code at k = 0 needs a fifth draw for its cell; the consumable at k = 1 does
        // not.
        FixedDraws draws(k == 0 ? std::vector{1, 31, 50, 0, 0} : std::vector{1, 31, 50, 1});
        const auto drop = table->get_drop_with(100, 2, NpcId(1), 2, 0, 0, 0, draws.draw());
        if (k == 0) {
            EXPECT_EQ(drop, std::nullopt);
        } else {
            // k = 1 is the last column inside the row, so the bounds check must still let it
            // through.
            EXPECT_EQ(drop, stack(ItemType::Consumable, 1, 1));
        }
    }
    // k = 5 is past a two-column row.
    FixedDraws draws({1, 31, 50, 5});
    EXPECT_EQ(table->get_drop_with(100, 2, NpcId(1), 2, 0, 0, 0, draws.draw()), std::nullopt);
}

// With no columns even k = 0 is out of range. The table still loads as an object, which sets this
// apart from a missing file.
TEST(DropTable, a_table_without_columns_drops_nothing) {
    const auto table = drop_table(StbTable(3, 0));
    EXPECT_EQ(table->row_size, 0u);
    FixedDraws draws({1, 31, 50, 0});
    EXPECT_EQ(table->get_drop_with(100, 2, NpcId(1), 2, 0, 0, 0, draws.draw()), std::nullopt);
}

TEST(DropTable, reads_every_cell_as_a_number) {
    StbTable rows(2, 3);
    // Text that is not a whole number reads as 0, so "1.5" is not cut down to 1. Cells that were
    // not set read as 0 too.
    rows.set_int(0, 0, 7).set(0, 1, "x").set_int(1, 2, -4).set(1, 0, "1.5");
    const auto table = drop_table(rows);
    EXPECT_EQ(table->row_size, 3u);
    // A cell is at row × row_size + column: the −4 in row 1, column 2 comes at 1 × 3 + 2 = 5.
    EXPECT_EQ(table->table, (std::vector<std::int32_t>{7, 0, 0, 0, 0, -4}));
}

// The device holds no file at all. The loader answers with a null pointer and not an empty table,
// so a caller has to test the result before using it.
TEST(DropTable, missing_file_gives_none) {
    const auto table =
        vosk_game_zarn::get_drop_table(vfs_with(std::make_unique<vosk_testing_files::MemoryDevice>()), items(), npcs());
    EXPECT_EQ(table, nullptr);
}

TEST(DropTable, builds_from_the_generated_tree) {
    const vosk_data_zarn_test::TestData data;
    const auto strings = data.strings();
    const auto npcs = vosk_data_zarn::get_npc_database(data.vfs(), strings, {}).value();
    const auto table = vosk_game_zarn::get_drop_table(
        data.vfs(), vosk_data_zarn::get_item_database(data.vfs(), strings).value(), npcs);
    // This pointer only looks at the table; unlike in drop_table, the unique_ptr keeps ownership.
    const auto* data_table = dynamic_cast<const DropTableData*>(table.get());
    ASSERT_NE(data_table, nullptr);
    EXPECT_EQ(data_table->row_size, 51u);
    // Monster 2 (level 3, item rate 50) draws from its own row 2: column 4 holds vehicle part 1;
    // column 1 names group 2, whose first cell (column 36) holds face item 3.
    FixedDraws vehicle({1, 31, 50, 4});
    // The zone row passed is 1 while the NPC's own row is 2, and the draw of 50 just meets its
    // item rate, so the vehicle part shows which row was chosen.
    const auto part = data_table->get_drop_with(100, 1, NpcId(2), 1, 0, 0, 0, vehicle.draw());
    ASSERT_TRUE(part);
    // std::get throws if the drop holds money, which also fails the test.
    EXPECT_EQ(std::get<Item>(part->value).item_reference(), (ItemReference{ItemType::Vehicle, 1}));
    // After the cell draw 0 the face item takes three draws, one fewer than the head in the cases
    // above, which ends with a grade draw.
    FixedDraws group({1, 31, 50, 1, 0, 1, 201, 31});
    const auto face = data_table->get_drop_with(100, 1, NpcId(2), 1, 0, 0, 0, group.draw());
    ASSERT_TRUE(face);
    EXPECT_EQ(std::get<Item>(face->value).item_reference(), (ItemReference{ItemType::Face, 3}));
    EXPECT_EQ(group.used(), group.size());
}

TEST(DropTable, get_drop_uses_the_threads_own_draws) {
    // Money rate 100 and a large item bonus: every draw sequence drops money.
    NpcTables npcs;
    // With a first draw of 1 the drop value is T(0.38 × (−56 + 999 − 10)) = 354, and the money is
    // 30 × 100 × (10 + 354 + 40) / 3200 = 378, far from rounding down to nothing.
    auto& npc = npcs.add(1);
    npc.level = 10;
    npc.drop_money_rate = 100;
    auto device = std::make_unique<vosk_testing_files::MemoryDevice>();
    device->add("3DDATA/STB/ITEM_DROP.STB", vosk_testing_files::write_stb(drop_rows()));
    const auto table = vosk_game_zarn::get_drop_table(vfs_with(std::move(device)), items(), npcs.build());
    ASSERT_NE(table, nullptr);
    // get_drop takes no draw source, so the amount cannot be predicted. The loop checks just the
    // kind of drop, over several sequences.
    for (int i = 0; i < 20; ++i) {
        const auto drop = table->get_drop(1000, 100, NpcId(1), 2, 0, 0, 0);
        ASSERT_TRUE(drop);
        EXPECT_TRUE(std::holds_alternative<Money>(drop->value));
    }
}

} // namespace
