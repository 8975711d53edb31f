/*
 * Checks the label of a dropped item: its text and colour, and where it goes on the screen. Both
 * functions under test are called directly, without an app or a frame. The label cases look their
 * items up in the shared test game data, while the position cases need only numbers.
 */
#include "src/ui/hud/ui_item_drop_name_system.hpp"

#include <gtest/gtest.h>

#include "src/tests/ui/hud/hud_test_world.hpp"
#include "src/tests/ui/window_test_app.hpp"

namespace vosk_client {
namespace {

using vosk_data::ItemType;
using vosk_game_common::DroppedItem;

constexpr engine::Color32 yellow{255, 255, 0, 255};
constexpr engine::Color32 cyan{0, 255, 255, 255};
constexpr engine::Color32 pink{255, 128, 255, 255};

DroppedItem equipment(ItemType type, std::size_t number) {
    return DroppedItem{vosk_game_common::Item{vosk_game_common::EquipmentItem{vosk_data::ItemReference{type, number}}}};
}

DroppedItem stack(ItemType type, std::size_t number, std::uint32_t quantity) {
    return DroppedItem{
        vosk_game_common::Item{vosk_game_common::StackableItem{vosk_data::ItemReference{type, number}, quantity}}};
}

TEST(UiItemDropName, label_texts_and_colours) {
    const GameData data = test::hud_game_data();
    struct Case {
        const char* name;
        DroppedItem drop;
        std::optional<ItemDropLabel> expected;
    };
    // The colour depends on the kind of item as well as its value: 21 gives pink on body armour
    // but yellow on a back item. An item without a record gives no label at all.
    const Case cases[] = {
        {"money", DroppedItem{vosk_game_common::Money{1500}}, ItemDropLabel{"1500 Dada", yellow}},
        {"a stack", stack(ItemType::Material, 1, 20), ItemDropLabel{"Arrow [20]", yellow}},
        {"body armour of value 21", equipment(ItemType::Body, 1), ItemDropLabel{"Plate Mail", pink}},
        {"a back item of value 21", equipment(ItemType::Back, 1), ItemDropLabel{"Cape", yellow}},
        {"a weapon of value 20", equipment(ItemType::Weapon, 1), ItemDropLabel{"Sabre", cyan}},
        {"a weapon of value 22", equipment(ItemType::Weapon, 2), ItemDropLabel{"Club", yellow}},
        {"an unknown item", equipment(ItemType::Weapon, 77), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(item_drop_label(c.drop, *data.item_database), c.expected) << c.name;
    }
}

TEST(UiItemDropName, a_label_is_centred_on_the_drop_and_hangs_below_it) {
    const engine::Vec2 screen{1024.0f, 768.0f};
    // Input coordinates run from -1 to 1 with y pointing up. Here x = 0 maps to pixel 512, less
    // half the width of 60 gives 482, and y = 0 maps to 384, the label's top edge.
    EXPECT_EQ(item_drop_name_position({0.0f, 0.0f, 0.5f}, 60.0f, screen), (engine::Vec2{482.0f, 384.0f}));
    EXPECT_EQ(item_drop_name_position({-1.0f, 1.0f, 0.5f}, 60.0f, screen), (engine::Vec2{-30.0f, 0.0f}));
    EXPECT_EQ(item_drop_name_position({1.5f, -1.0f, 0.5f}, 0.0f, screen), (engine::Vec2{1280.0f, 768.0f}))
        << "off screen: still placed, outside the visible area";
}

} // namespace
} // namespace vosk_client
