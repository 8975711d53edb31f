// The inventory, the hotbar and the bank drawn with items in them from the generated interface
// data on the GPU (EGL surfaceless, Mesa) and written to "<temp>/item_windows.png" for a look.
// Runs in the GL entry with leak checking off (Mesa leaves allocations behind).

#include <gtest/gtest.h>

#include "src/startup/load_common_game_data.hpp"
#include "src/tests/render/gpu_device_or_skip.hpp"
#include "src/tests/ui/items/item_windows_test_app.hpp"
#include "src/ui/hud/ui_hotbar_system.hpp"
#include "src/ui/items/ui_bank_system.hpp"
#include "src/ui/items/ui_inventory_system.hpp"
#include "vosk-game-common/src/messages/server_message.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;

TEST(ItemWindowPixels, inventory_hotbar_and_bank_with_items) {
    test::ItemWindowsApp t(
        [](engine::TestApp& a) { a.world().resource_mut<engine::GuiContext>()->set_fonts(gui_fonts()); });
    auto& world = t.app.world();
    // Worn directly through the component, with no request to a server; the fixture's own sword
    // stays in the bag.
    world.get_mut<gc::Equipment>(t.player)
        ->equipped_items[static_cast<std::size_t>(vosk_data::EquipmentIndex::Weapon)] =
        gc::EquipmentItem{{vosk_data::ItemType::Weapon, 1}, 0, 100, 1000};
    world.get_mut<gc::Hotbar>(t.player)->pages[0][1] = gc::HotbarSlot{
        gc::HotbarSlot::Inventory{gc::ItemSlot{gc::ItemSlot::Inventory{gc::InventoryPageType::Consumables, 0}}}};
    // The bank opens in two steps: this event asks for it through the banker, known by server id
    // 9, and the server message below brings the items. The frames between them let the request go
    // out before the answer is given.
    world.resource_mut<engine::Events<BankEvent>>()->send(
        BankEvent{BankEvent::OpenBankFromClientEntity{gc::ClientEntityId{9}}});
    t.app.frames(2);
    t.server.reply(gc::ServerMessage{gc::server_message::BankSetItems{{{0, test::sword()}, {3, test::potion(20)}}}});
    t.app.frames(3);
    t.open_inventory();
    t.app.frames(2);

    auto pixels = t.app.draw_png("item_windows");
    // A failed draw skips the test only where gpu_tests_may_skip() allows it; elsewhere the
    // assertion below fails with the same error text.
    if (!pixels && vosk_client::testing::gpu_tests_may_skip()) {
        GTEST_SKIP() << pixels.error().message();
    }
    ASSERT_TRUE(pixels) << pixels.error().message();
    const engine::Vec2 inventory = t.app.window_rect("Inventory").min;
    const engine::Vec2 hotbar = t.app.window_rect("Hot Bar").min;
    const engine::Rect bank = t.app.window_rect("Bank");
    // item_icon_pixels looks at 36 by 36 points, 1296 in all, so an icon has to match at more than
    // 972 of them.
    constexpr int full_icon = 36 * 36 * 3 / 4;
    EXPECT_GT(test::item_icon_pixels(*pixels, inventory + engine::Vec2{18.0f, 112.0f}), full_icon) << "the worn sword";
    EXPECT_GT(test::item_icon_pixels(*pixels, inventory + inventory_grid_position(1, false)), full_icon)
        << "the plate mail";
    // The fixture fills only the first two equipment slots, so the third shows what the count
    // gives for a bare cell.
    EXPECT_LT(test::item_icon_pixels(*pixels, inventory + inventory_grid_position(2, false)), 10) << "an empty cell";
    EXPECT_GT(test::item_icon_pixels(*pixels, hotbar + hotbar_slot_position(1, false)), full_icon) << "the potion";
    EXPECT_GT(test::item_icon_pixels(*pixels, bank.min + bank_cell_position(0)), full_icon);
    EXPECT_GT(test::item_icon_pixels(*pixels, bank.min + bank_cell_position(3)), full_icon);
    EXPECT_LT(test::item_icon_pixels(*pixels, bank.min + bank_cell_position(1)), 10);
    EXPECT_GT(pixels->bright(engine::Rect::from_min_size(bank.min, {350.0f, 20.0f})), 30) << "Aria's Storage";
    EXPECT_GT(pixels->bright(engine::Rect::from_min_size(inventory + engine::Vec2{40.0f, 535.0f}, {60.0f, 20.0f})), 10)
        << "the money";
    // The page tabs name their pages in words on their 50-point faces, not in single digits.
    for (int tab = 0; tab < 3; ++tab) {
        // Tabs start 12 points in and are 52 apart; the strip begins 3 points inside the face. For
        // tab 1 it runs from x 67 to 111 and from y 259 to 273.
        const engine::Rect face = engine::Rect::from_min_size(
            inventory + engine::Vec2{12.0f + 52.0f * static_cast<float>(tab) + 3.0f, 259.0f}, {44.0f, 14.0f});
        int caption = 0;
        for (float y = face.min.y; y < face.max.y; y += 1.0f) {
            for (float x = face.min.x; x < face.max.x; x += 1.0f) {
                const auto c = pixels->at({x, y});
                // Counts dark points, taken as caption text: a grey of 80 sums to 240 and counts,
                // a grey of 90 sums to 270 and does not.
                caption += c[0] + c[1] + c[2] < 250 ? 1 : 0;
            }
        }
        // The strip has 44 by 14 points, 616 in all, so about a tenth of it has to be dark.
        EXPECT_GT(caption, 60) << "page tab " << tab;
    }
}

} // namespace
} // namespace vosk_client
