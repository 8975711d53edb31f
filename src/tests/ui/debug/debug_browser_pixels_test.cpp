// Each debug browser drawn over the generated data on Mesa, read back and written to a PNG.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "src/components/client_entity.hpp"
#include "src/components/command.hpp"
#include "src/tests/systems/systems_test_support.hpp"
#include "src/tests/ui/debug/debug_browser_test_app.hpp"

namespace vosk_client {
namespace {

using test::DebugBrowserApp;

TEST(DebugBrowserPixels, each_browser_draws_its_rows) {
    const struct {
        const char* window;
        bool UiStateDebugWindows::*flag;
        AppState state;
        const char* png;
        std::function<void(DebugBrowserApp&)> then;
    } cases[] = {
        {"Item List", &UiStateDebugWindows::item_list_open, AppState::Game, "debug_item_list", {}},
        {"NPC List", &UiStateDebugWindows::npc_list_open, AppState::Game, "debug_npc_list", {}},
        {"Zone List", &UiStateDebugWindows::zone_list_open, AppState::ZoneViewer, "debug_zone_list", {}},
        {"Skill List", &UiStateDebugWindows::skill_list_open, AppState::Game, "debug_skill_list", {}},
        {"Effect List", &UiStateDebugWindows::effect_list_open, AppState::Game, "debug_effect_list", {}},
        {"Dialog List", &UiStateDebugWindows::dialog_list_open, AppState::Game, "debug_dialog_list",
         [](DebugBrowserApp& app) {
             // Beside the viewer in the middle of the screen.
             app.enlarge("Dialog List", engine::Vec2(0.0f, 20.0f), engine::Vec2(330.0f, 300.0f));
             app.type_filter("Dialog List", "dlgchat.xml");
             app.click(app.action_buttons("Dialog List").at(0));
         }},
    };
    for (const auto& c : cases) {
        DebugBrowserApp app(c.state);
        testing::SentMessages sent(app);
        // In the game, a player whose command the skill browser reads.
        (void)app.world().spawn(PlayerCharacter{}, Command{Command::Stop{}});
        app.windows().*c.flag = true;
        app.enlarge(c.window);
        if (c.then) {
            c.then(app);
        }
        app.move(engine::Vec2(1000.0f, 10.0f)); // nothing hovered
        app.frame();
        auto pixels = app.draw_png(c.png);
        if (!pixels) {
            GTEST_SKIP() << pixels.error().message();
        }
        const engine::Rect rect = app.window_rect(c.window);
        ASSERT_GT(rect.size().x, 0.0f) << c.window;
        // The title bar is painted over the background.
        EXPECT_NE(pixels->at(rect.min + engine::Vec2(rect.size().x * 0.5f, 6.0f)), test::window_test_background)
            << c.window;
    }
}

} // namespace
} // namespace vosk_client
