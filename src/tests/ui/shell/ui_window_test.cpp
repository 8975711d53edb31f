// Where the window shell puts its windows on screens of every size, and where it keeps them when the
// game window is resized, minimised and restored; each case is drawn on the GPU (EGL surfaceless,
// Mesa) to "<temp>/placement_*.png" for a look. Runs in the GL entry with leak checking off (Mesa
// leaves allocations behind).

#include "src/ui/shell/ui_window.hpp"

#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "src/components/position.hpp"
#include "src/events/npc_store_event.hpp"
#include "src/resources/client_entity_list.hpp"
#include "src/tests/render/gpu_device_or_skip.hpp"
#include "src/tests/ui/items/item_windows_test_app.hpp"
#include "src/ui/shell/ui_state_windows.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;

bool wholly_on_screen(const engine::Rect& rect, engine::Vec2 screen) {
    return rect.min.x >= 0.0f && rect.min.y >= 0.0f && rect.max.x <= screen.x && rect.max.y <= screen.y;
}

// Draws the last frame to "<temp>/<name>.png"; false (the test skips the pixels) without EGL here.
bool draw_placement(test::WindowTestApp& app, const std::string& name) {
    auto pixels = app.draw_png(name);
    if (!pixels && vosk_client::testing::gpu_tests_may_skip()) {
        return false;
    }
    EXPECT_TRUE(pixels) << pixels.error().message();
    return pixels.has_value();
}

// The game menu stands at its layout's point (880, 200): on a screen too small for it there it
// moves in just as far as it has to, and its buttons stay where they are drawn.
TEST(WindowPlacementPixels, a_fixed_window_moves_in_only_as_far_as_a_small_screen_needs) {
    const struct {
        engine::Vec2 screen;
        engine::Vec2 top_left;
    } cases[] = {
        {{1024.0f, 768.0f}, {880.0f, 200.0f}},  {{3840.0f, 2160.0f}, {880.0f, 200.0f}},
        {{3440.0f, 1440.0f}, {880.0f, 200.0f}}, {{800.0f, 600.0f}, {680.0f, 200.0f}},
        {{640.0f, 480.0f}, {520.0f, 190.0f}},   {{100.0f, 200.0f}, {0.0f, 0.0f}}, // smaller than the menu
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} x {}", c.screen.x, c.screen.y));
        test::WindowTestApp app;
        app.resize(c.screen);
        app.load();
        app.world().resource_mut<UiStateWindows>()->game_menu_open = true;
        app.frame();
        const engine::Rect menu = app.window_rect("Game Menu");
        EXPECT_EQ(menu, engine::Rect::from_min_size(c.top_left, engine::Vec2{120.0f, 290.0f}));
        if (c.screen == engine::Vec2{640.0f, 480.0f}) {
            (void)draw_placement(app, "placement_game_menu_640x480");
        }
        app.click(menu.min + engine::Vec2{60.0f, 22.0f}); // the first button: character information
        EXPECT_TRUE(app.world().resource<UiStateWindows>()->character_info_open);
    }
}

// The store stands right of the screen's middle and its deal window left of it; at 640 × 480 the
// store would reach past the right edge, taking its close button with it, and pushed back alone it
// would lie under the deal window.
TEST(WindowPlacementPixels, a_window_first_shown_on_a_small_screen_stands_wholly_on_it) {
    test::ItemWindowsApp t;
    t.app.resize({640.0f, 480.0f});
    engine::World& world = t.app.world();
    const engine::Vec3 near = world.get<Position>(t.player)->position + engine::Vec3{100.0f, 0.0f, 0.0f};
    const engine::Entity merchant = world.spawn(gc::Npc{vosk_data::NpcId(test::merchant_npc), 0}, Position{near});
    world.resource_mut<ClientEntityList>()->add(gc::ClientEntityId{11}, merchant);
    world.resource_mut<engine::Events<NpcStoreEvent>>()->send(
        NpcStoreEvent{NpcStoreEvent::Open{gc::ClientEntityId{11}}});
    t.app.frames(2);
    const engine::Rect store = t.app.window_rect("NPC Store");
    const engine::Rect deal = t.app.window_rect("NPC Transaction");
    ASSERT_GT(store.width(), 0.0f);
    EXPECT_EQ(store.min, (engine::Vec2{640.0f - 350.0f, (480.0f - 330.0f) * 0.5f}));
    EXPECT_TRUE(wholly_on_screen(deal, t.app.screen()));
    EXPECT_EQ(deal.max.x, store.min.x - 10.0f) << "the pair moved left together, neither over the other";
    EXPECT_EQ(deal.min.y, store.min.y);
    (void)draw_placement(t.app, "placement_npc_store_640x480");
    t.app.click(store.min + engine::Vec2{336.0f, 11.0f}); // its close button
    t.app.frame();
    EXPECT_EQ(t.app.window_rect("NPC Store").width(), 0.0f);
}

// Windows put near the corner of a large screen stay where they are while the game window is
// minimised, and come back whole, where their buttons take the clicks, when it is restored smaller.
TEST(WindowPlacementPixels, windows_of_a_large_screen_come_back_whole_on_a_smaller_one) {
    test::ItemWindowsApp t([](engine::TestApp& a) {
        a.world().resource_mut<test::ScriptedGuiInput>()->screen = engine::Vec2{1920.0f, 1080.0f};
    });
    const engine::Rect hotbar_at_start = t.app.window_rect("Hot Bar");
    EXPECT_EQ(hotbar_at_start.min, (engine::Vec2{750.0f, 1016.0f}));
    t.open_inventory({1600.0f, 450.0f});
    ASSERT_EQ(t.app.window_rect("Inventory").min, (engine::Vec2{1600.0f, 450.0f}));

    t.app.resize({0.0f, 0.0f}); // minimised
    t.app.frames(2);
    t.app.resize({1920.0f, 1080.0f});
    t.app.frames(2);
    EXPECT_EQ(t.app.window_rect("Inventory").min, (engine::Vec2{1600.0f, 450.0f})) << "restored where it was";
    EXPECT_EQ(t.app.window_rect("Hot Bar"), hotbar_at_start);

    t.app.resize({1280.0f, 720.0f});
    t.app.frames(2);
    const engine::Rect inventory = t.app.window_rect("Inventory");
    EXPECT_EQ(inventory.min, (engine::Vec2{1280.0f - 230.0f, 720.0f - 560.0f}));
    EXPECT_EQ(t.app.window_rect("Hot Bar").min, (engine::Vec2{750.0f, 720.0f - 64.0f})) << "on the new bottom";
    (void)draw_placement(t.app, "placement_restored_1280x720");
    t.app.click(inventory.min + engine::Vec2{216.0f, 14.0f}); // its close button
    EXPECT_FALSE(t.app.world().resource<UiStateWindows>()->inventory_open);

    // Taller than the screen, it opens again from the top, and can be dragged up to show its foot.
    t.app.resize({640.0f, 480.0f});
    t.app.world().resource_mut<UiStateWindows>()->inventory_open = true;
    t.app.frames(2);
    EXPECT_EQ(t.app.window_rect("Inventory").min, (engine::Vec2{640.0f - 230.0f, 0.0f}));
    EXPECT_EQ(t.app.window_rect("Hot Bar").min, (engine::Vec2{640.0f - 420.0f, 480.0f - 64.0f}));
    (void)draw_placement(t.app, "placement_640x480");
    t.drag(t.app.window_rect("Inventory").min + engine::Vec2{5.0f, 400.0f},
           t.app.window_rect("Inventory").min + engine::Vec2{5.0f, 200.0f});
    t.app.frame();
    const engine::Rect dragged = t.app.window_rect("Inventory");
    EXPECT_EQ(dragged.min.y, 480.0f - 560.0f) << "no further than its foot";
    EXPECT_GE(dragged.min.x, 0.0f);
    EXPECT_LE(dragged.max.x, 640.0f);
}

} // namespace
} // namespace vosk_client
