// The item tooltip's lines for one item of every kind, compared with the rules that make them,
// and the colours of the lines that depend on rarity and on the player.

#include <gtest/gtest.h>

#include "src/tests/ui/tooltips/tooltip_test_data.hpp"
#include "src/ui/tooltips/item_tooltip.hpp"

namespace vosk_client {
namespace {

using test::tooltip_game_data;
using vosk_data::ItemType;
using vosk_game_common::EquipmentItem;
using vosk_game_common::Item;
using vosk_game_common::StackableItem;
namespace colour = tooltip_colour;

// Builds equipment without a gem, and with durability, life and grade at 0 unless given. Life
// counts in thousandths, so 500 shows as 50%.
Item equipment(ItemType type, std::size_t number, std::uint8_t durability = 0, std::uint16_t life = 0,
               std::uint8_t grade = 0) {
    EquipmentItem e;
    e.item = vosk_data::ItemReference{type, number};
    e.durability = durability;
    e.life = life;
    e.grade = grade;
    return Item{e};
}

// The quantity has a default because no expected line depends on it.
Item stack(ItemType type, std::size_t number, std::uint32_t quantity = 3) {
    return Item{StackableItem{vosk_data::ItemReference{type, number}, quantity}};
}

Item with_gem(Item item, std::uint16_t gem, bool appraised) {
    // Throws std::bad_variant_access for a stackable item, so pass equipment here. The item is
    // taken by value, which leaves the caller's own unchanged.
    auto& e = std::get<EquipmentItem>(item.value);
    e.gem = gem;
    e.is_appraised = appraised;
    // Numbers above 300 stand for a gem set in a socket, as with 301 (Ruby); 150 gives an option
    // without a socket, whose tooltip shows no gem name.
    e.has_socket = gem > 300;
    return item;
}

// Without a player the requirement lines are still there, and just their colours are affected, so
// tests of the text can leave the player out.
TooltipUi tooltip(const GameData& data, const Item& item, const PlayerTooltipRow* player = nullptr) {
    TooltipUi ui;
    ui_add_item_tooltip(ui, data, player, item);
    return ui;
}

using Lines = std::vector<std::string>;

TEST(ItemTooltip, shows_the_rows_of_every_item_kind) {
    const GameData data = tooltip_game_data();
    struct Case {
        Item item;
        Lines lines;
    };
    // Life is rounded up to a whole percent: 1 shows as 1% and 991 as 100%. Life and durability
    // are padded to three characters, which explains the double spaces. A grade adds "(3)" to the
    // name and raises the defence values, as the robe's 17 and 10 show beside the cap's 10 and 6.
    // An item that the data lacks gives one entry with a line break inside it, not two lines.
    const std::vector<Case> cases = {
        {equipment(ItemType::Face, 1, 20, 500),
         {"Mask", "Type: Face Item | Quality: 40", "Life:  50% | Durability:  20", "Defence: 10 | Resistance: 6",
          "Price: 120", "A plain mask."}},
        {equipment(ItemType::Head, 1, 10, 1),
         {"Cap", "Type: Helmet | Avoid: 3", "Life:   1% | Durability:  10", "Defence: 10 | Resistance: 6", "Price: 120",
          ""}},
        {equipment(ItemType::Body, 1, 10, 1000, 3),
         {"Robe (3)", "Type: Armour | Avoid: 5", "Life: 100% | Durability:  10", "Defence: 17 | Resistance: 10",
          "Price: 120", ""}},
        {equipment(ItemType::Hands, 1),
         {"Gloves", "Type: Gauntlet | Avoid: 0", "Life:   0% | Durability:   0", "Defence: 10 | Resistance: 6",
          "Price: 120", ""}},
        {equipment(ItemType::Feet, 1),
         {"Boots", "Type: Shoes | Avoid: 0", "Life:   0% | Durability:   0", "Defence: 10 | Resistance: 6",
          "[Move Speed 300]", "Price: 120", ""}},
        {equipment(ItemType::Back, 1),
         {"Cape", "Type: Back Item | Avoid: 0", "Life:   0% | Durability:   0", "Defence: 10 | Resistance: 6",
          "[Move Speed 50]", "Price: 120", ""}},
        {equipment(ItemType::Jewellery, 1), {"Ring", "Type: Jewel | Quality: 40", "Price: 120", ""}},
        {with_gem(equipment(ItemType::Weapon, 1, 50, 991, 3), 301, true),
         {"Sword (3)", "Type: Sword Class | Hit: 81", "Life: 100% | Durability:  50",
          "Attack: 40 | Attack Speed: Fast +2", "Range: 1m", "[Strength 3]", "[Dexterity -2]", "Ruby", "[Save MP 5%]",
          "[Attack 4]", "[Job: Soldiers]", "[Union: 2 5]", "[Level 10]", "[Strength 20]", "Price: 120", "Sharp."}},
        {equipment(ItemType::SubWeapon, 1, 30, 400),
         {"Shield", "Type: Shield Class | Avoid: 9", "Life:  40% | Durability:  30", "Defence: 10 | Resistance: 6",
          "Price: 120", ""}},
        {equipment(ItemType::SubWeapon, 2, 30, 400),
         {"Tome", "Type: Tool Class | Quality: 40", "Life:  40% | Durability:  30", "Price: 120", ""}},
        {equipment(ItemType::Vehicle, 1, 30, 1000, 3),
         {"Frame (3)", "Type: Frame Part | Quality: 40", "Price: 120", "A cart frame."}},
        {stack(ItemType::Consumable, 1),
         {"Potion", "Type: Medicine | Quality: 40", "[Health 50]", "Price: 120", "Heals."}},
        {stack(ItemType::Consumable, 2), {"Scroll", "Type: Scroll Class | Quality: 40", "Price: 120", ""}},
        {stack(ItemType::Gem, 301),
         {"Ruby", "Type: Jewel Stone | Quality: 40", "[Save MP 5%]", "[Attack 4]", "Price: 120", ""}},
        {stack(ItemType::Material, 1), {"Iron Ore", "Type: Ore | Quality: 40", "Price: 120", ""}},
        {stack(ItemType::Quest, 1), {"Letter"}},
        {equipment(ItemType::Weapon, 99), {"Unknown Item\nItem Type: Weapon Item ID: 99"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tooltip(data, c.item).lines(), c.lines) << c.lines.front();
    }
}

TEST(ItemTooltip, weapon_speed_words_and_the_appraisal_line) {
    const GameData data = tooltip_game_data();
    // Index 3 is the attack row, after name, type and life. These two weapons cover the words for
    // normal and slow speed; the sword above covers fast.
    EXPECT_EQ(tooltip(data, equipment(ItemType::Weapon, 3)).lines()[3], "Attack: 0 | Attack Speed: Normal");
    EXPECT_EQ(tooltip(data, equipment(ItemType::Weapon, 2)).lines()[3], "Attack: 0 | Attack Speed: Slow -3");

    // A hidden option: red until appraised, then its abilities in bonus blue without a gem name.
    const TooltipUi hidden = tooltip(data, with_gem(equipment(ItemType::Head, 1), 150, false));
    // Index 4 is where an option begins on armour, after name, type, life and defence.
    EXPECT_EQ(hidden.lines()[4], "Unappraised");
    EXPECT_EQ(hidden.rows()[4].colour(), colour::red);
    const TooltipUi appraised = tooltip(data, with_gem(equipment(ItemType::Head, 1), 150, true));
    EXPECT_EQ(appraised.lines()[4], "[Hit 7]");
    EXPECT_EQ(appraised.rows()[4].colour(), colour::bonus_blue);
    // Seven are name, type, life, defence, the option, price and description. A gem name would
    // make eight, and without an option there are six.
    EXPECT_EQ(appraised.lines().size(), 7u) << "no gem name";
    // A gem number without a gem item adds nothing.
    EXPECT_EQ(tooltip(data, with_gem(equipment(ItemType::Head, 1), 302, true)).lines().size(), 6u);
}

TEST(ItemTooltip, colours_the_name_by_rarity_and_the_pairs_by_role) {
    const GameData data = tooltip_game_data();
    // Row 0 is the name, so this reads the colour that the item's rarity gives it.
    const auto name_colour = [&](const Item& item) { return tooltip(data, item).rows()[0].colour(); };
    EXPECT_EQ(name_colour(equipment(ItemType::Head, 1)), colour::cyan);    // rarity 5
    EXPECT_EQ(name_colour(equipment(ItemType::Body, 1)), colour::pink);    // 21
    EXPECT_EQ(name_colour(equipment(ItemType::Hands, 1)), colour::yellow); // 22
    EXPECT_EQ(name_colour(equipment(ItemType::Jewellery, 1)), colour::yellow)
        << "rarity colours only armour and weapons";
    EXPECT_TRUE(tooltip(data, equipment(ItemType::Head, 1)).rows()[0].parts[0][0].heading);

    const TooltipUi sword = tooltip(data, with_gem(equipment(ItemType::Weapon, 1, 50, 991, 3), 301, true));
    const TooltipRow& class_row = sword.rows()[1];
    // A part is one side of the " | " in the text form, and it consists of pieces with their own
    // colours. Here the label has the key colour and its value the plain text colour.
    ASSERT_EQ(class_row.parts.size(), 2u);
    EXPECT_EQ(class_row.parts[0][0], (TooltipPiece{"Type: ", colour::key, false}));
    EXPECT_EQ(class_row.parts[0][1], (TooltipPiece{"Sword Class", colour::text, false}));
    // Expected for rows 5 to 9 of the sword: its bonus [Strength 3] in blue, the negative
    // [Dexterity -2] in red, then the gem's name and its two abilities in yellow.
    const std::vector<engine::Color32> bonuses = {colour::bonus_blue, colour::red, colour::yellow, colour::yellow,
                                                  colour::yellow};
    for (std::size_t i = 0; i < bonuses.size(); ++i) {
        EXPECT_EQ(sword.rows()[5 + i].colour(), bonuses[i]) << sword.lines()[5 + i];
    }
}

TEST(ItemTooltip, judges_equip_requirements_against_the_player) {
    const GameData data = tooltip_game_data();
    const Item sword = equipment(ItemType::Weapon, 1);
    const auto requirement_colours = [&](const PlayerTooltipRow* player) {
        const TooltipUi ui = tooltip(data, sword, player);
        std::vector<engine::Color32> out;
        // These row numbers hold for a sword without a gem; the gem's three rows would push the
        // requirements down to 10 to 13.
        for (std::size_t i = 7; i < 11; ++i) { // job, unions, level, strength
            out.push_back(ui.rows()[i].colour());
        }
        return out;
    };
    using C = std::vector<engine::Color32>;
    EXPECT_EQ(requirement_colours(nullptr), (C{colour::green, colour::red, colour::red, colour::red}))
        << "without a player the job counts as met, the rest not";

    // The values sit right at the limits: level 10 meets [Level 10] and strength 19 misses
    // [Strength 20], while union 5 is one of the two accepted.
    test::TooltipPlayer player;
    player.character_info.job = 121;
    player.union_membership.current_union = 5;
    player.level.level = 10;
    player.ability_values.strength = 19;
    const PlayerTooltipRow row = player.row();
    EXPECT_EQ(requirement_colours(&row), (C{colour::green, colour::green, colour::green, colour::red}));
    // The row was made once, before these changes, and still has to show them: it refers to the
    // player's data and does not copy it, so `player` must outlive it. Each of the four results is
    // now the opposite of the one before, with level 9 one short and strength 20 just enough.
    player.character_info.job = 211;
    player.union_membership.current_union = 3;
    player.level.level = 9;
    player.ability_values.strength = 20;
    EXPECT_EQ(requirement_colours(&row), (C{colour::red, colour::red, colour::red, colour::green}));
}

} // namespace
} // namespace vosk_client
