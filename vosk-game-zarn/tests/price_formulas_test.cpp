// NPC store prices and the repair price, through the calculator.

#include <gtest/gtest.h>

#include "vosk-game-zarn/src/ability_value_calculator.hpp"
#include "vosk-game-zarn/tests/rule_test_support.hpp"

namespace {

using namespace vosk_data;
using vosk_game_common::EquipmentItem;
using vosk_game_common::Item;
using vosk_game_common::StackableItem;

struct Prices : ::testing::Test {
    Prices() {
        vosk_game_zarn_test::ItemTables t;
        t.add<ItemType::Weapon>(1, {.class_ = ItemClass::Class211, .base_price = 1000, .quality = 60});
        t.add<ItemType::Gem>(7, {.base_price = 500});
        t.add<ItemType::Consumable>(2, {.class_ = ItemClass::Class311, .base_price = 200, .price_rate = 10});
        t.add<ItemType::Consumable>(3, {.class_ = ItemClass::Class313, .base_price = 200, .price_rate = 10});
        t.add<ItemType::Material>(4, {.class_ = ItemClass::Class425, .base_price = 200, .price_rate = 10});
        // The edges of the classes priced by the item rate: 312, and 421 to 428.
        t.add<ItemType::Consumable>(5, {.class_ = ItemClass::Class312, .base_price = 200, .price_rate = 10});
        t.add<ItemType::Material>(6, {.class_ = ItemClass::Class412, .base_price = 200, .price_rate = 10});
        t.add<ItemType::Material>(7, {.class_ = ItemClass::Class421, .base_price = 200, .price_rate = 10});
        t.add<ItemType::Material>(8, {.class_ = ItemClass::Class428, .base_price = 200, .price_rate = 10});
        t.add<ItemType::Material>(9, {.class_ = ItemClass::Class429, .base_price = 200, .price_rate = 10});
        t.add<ItemType::Jewellery>(1, {.class_ = ItemClass::Class171, .base_price = 200, .price_rate = 10});
        items = t.build();
        calculator = vosk_game_zarn::get_ability_value_calculator(items, vosk_game_zarn_test::SkillTables{}.build(),
                                                                  vosk_game_zarn_test::NpcTables{}.build());
    }

    std::shared_ptr<const ItemDatabase> items;
    std::unique_ptr<vosk_game_zarn::AbilityValueCalculator> calculator;
};

TEST_F(Prices, buy_price) {
    const auto buy = [&](ItemType type, std::size_t number, std::int32_t buy_rate) {
        return calculator->calculate_npc_store_item_buy_price(*items, ItemReference{type, number}, buy_rate, 100, 0);
    };
    // Equipment: T((1 − 0.01 × rate) × ((60 + 50) × 1000) / 100 + 0.5).
    EXPECT_EQ(buy(ItemType::Weapon, 1, 0), 1100);
    EXPECT_EQ(buy(ItemType::Weapon, 1, 10), 990);
    // Others: T((1 − 0.01 × rate) × (200 × (10 × (R − 50) / 1000 + 1)) + 0.5), R the item rate 100
    // for classes 311 and 421-428, else the town rate 0.
    EXPECT_EQ(buy(ItemType::Consumable, 2, 0), 300);
    EXPECT_EQ(buy(ItemType::Consumable, 2, 20), 240);
    EXPECT_EQ(buy(ItemType::Consumable, 3, 0), 100);
    EXPECT_EQ(buy(ItemType::Material, 4, 0), 300);
    EXPECT_EQ(buy(ItemType::Consumable, 5, 0), 300);
    EXPECT_EQ(buy(ItemType::Material, 6, 0), 100);
    EXPECT_EQ(buy(ItemType::Material, 7, 0), 300);
    EXPECT_EQ(buy(ItemType::Material, 8, 0), 300);
    EXPECT_EQ(buy(ItemType::Material, 9, 0), 100);
    EXPECT_EQ(buy(ItemType::Jewellery, 1, 0), 100) << "jewellery is not priced as equipment";
    EXPECT_EQ(buy(ItemType::Weapon, 2, 0), std::nullopt);
    EXPECT_EQ(buy(ItemType::Gem, 99, 0), std::nullopt);
}

TEST_F(Prices, sell_price) {
    const auto sell = [&](const Item& item, std::int32_t sell_rate) {
        return calculator->calculate_npc_store_item_sell_price(*items, item, sell_rate, 100, 100, 0);
    };
    EquipmentItem weapon{.item = {ItemType::Weapon, 1}, .gem = 7, .durability = 50, .life = 1000, .grade = 2};
    // T((5000 / 14000) × (1 × (100 × ((42 × 1000) × 250))) / 1000000 + GEM).
    EXPECT_EQ(sell(Item{weapon}, 0), 375);
    EXPECT_EQ(sell(Item{weapon}, 50), 562);
    weapon.is_appraised = true;
    EXPECT_EQ(sell(Item{weapon}, 0), 475); // GEM = 0.2 × 500
    weapon.gem = 8;
    EXPECT_EQ(sell(Item{weapon}, 0), 375); // no gem row
    // T(100 × (1 × ((10 × 50 + 1000) × 200)) / 180000), whatever the quantity.
    EXPECT_EQ(sell(Item{StackableItem{{ItemType::Consumable, 2}, 5}}, 0), 166);
    EXPECT_EQ(sell(Item{StackableItem{{ItemType::Consumable, 9}, 5}}, 0), std::nullopt);
    // Jewellery is held as an equipment item but priced like the stackable kinds, by the town rate
    // of its class: T(100 × (1.5 × ((10 × (0 − 50) + 1000) × 200)) / 180000). The equipment formula
    // would give 112.
    const EquipmentItem ring{.item = {ItemType::Jewellery, 1}, .durability = 50, .life = 1000, .grade = 2};
    EXPECT_EQ(sell(Item{ring}, 50), 83);
}

TEST_F(Prices, repair_price) {
    // T((1100 − 100) × ((50 + 10) × (2000 / 400000))) = 299.99997 in single precision.
    EXPECT_EQ(calculator->calculate_repair_from_npc_price(
                  EquipmentItem{.item = {ItemType::Weapon, 1}, .durability = 50, .life = 100}),
              299);
    // No base row: 1000. 1100 − 1200 wraps to 65436 in 16 bits, 250 + 10 to 4 in 8 bits.
    EXPECT_EQ(calculator->calculate_repair_from_npc_price(
                  EquipmentItem{.item = {ItemType::Weapon, 5}, .durability = 250, .life = 1200}),
              654);
}

} // namespace
