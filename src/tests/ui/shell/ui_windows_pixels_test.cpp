// The windows of the game menu, chat box and the two dialogs drawn from the generated interface data
// on the GPU (EGL surfaceless, Mesa) and written to "<temp>/windows_*.png" for a look. Runs in the
// GL entry with leak checking off (Mesa leaves allocations behind).

#include <imgui.h>

#include <gtest/gtest.h>

#include "src/components/client_entity.hpp"
#include "src/events/chatbox_event.hpp"
#include "src/events/message_box_event.hpp"
#include "src/events/number_input_dialog_event.hpp"
#include "src/resources/world_rates.hpp"
#include "src/startup/load_common_game_data.hpp"
#include "src/tests/render/gpu_device_or_skip.hpp"
#include "src/tests/systems/systems_test_support.hpp"
#include "src/tests/ui/window_test_app.hpp"
#include "src/ui/shell/ui_state_windows.hpp"
#include "testing/game/synthetic_game_data.hpp"

namespace vosk_client {
namespace {

// "Hello, adventurer" in Korean.
constexpr std::string_view korean_line = "\xEC\x95\x88\xEB\x85\x95\xED\x95\x98\xEC\x84\xB8\xEC\x9A\x94, "
                                         "\xEB\xAA\xA8\xED\x97\x98\xEA\xB0\x80\xEB\x8B\x98";

// Pixels inside the rectangle that differ from the clear colour.
int painted(const test::WindowPixels& pixels, const engine::Rect& rect) {
    int n = 0;
    // Samples one point per pixel and leaves out the right and bottom edges. A rectangle of zero
    // size, which is what a window that is not shown has, gives 0 and so fails every check for a
    // minimum.
    for (float y = rect.min.y; y < rect.max.y; y += 1.0f) {
        for (float x = rect.min.x; x < rect.max.x; x += 1.0f) {
            const auto c = pixels.at({x, y});
            const auto& b = test::window_test_background;
            // Adds up the differences of the three channels and counts the pixel only above 30, so
            // a faint tint is taken for background: 10 off in each channel makes 30 and is not
            // counted, 11 in each makes 33 and is.
            n += (std::abs(c[0] - b[0]) + std::abs(c[1] - b[1]) + std::abs(c[2] - b[2])) > 30 ? 1 : 0;
        }
    }
    return n;
}

TEST(WindowPixels, game_menu_help_windows_and_a_chat_box_with_a_korean_line) {
    test::WindowTestApp app([](engine::TestApp& a) {
        // The glyph check and the Korean chat line below depend on these fonts.
        a.world().resource_mut<engine::GuiContext>()->set_fonts(gui_fonts());
        a.insert_resource(
            WorldRates{.craft_rate = 120, .world_price_rate = 100, .item_price_rate = 90, .town_price_rate = 100});
    });
    app.load();
    UiStateWindows& windows = *app.world().resource_mut<UiStateWindows>();
    windows.game_menu_open = true;
    windows.community_open = true;
    windows.game_info_open = true;
    auto& chat = *app.world().resource_mut<engine::Events<ChatboxEvent>>();
    chat.send(ChatboxEvent{ChatboxEvent::Say{"Aria", "hello there"}});
    chat.send(ChatboxEvent{ChatboxEvent::Shout{"Bram", std::string(korean_line)}});
    chat.send(ChatboxEvent{ChatboxEvent::System{"You earned 10 Zuly"}});
    chat.send(ChatboxEvent{ChatboxEvent::Quest{"Quest started: The Lost Letter"}});
    // The chat lines are sent as events, so frames must run after the sends before the picture can
    // show them.
    app.frames(3);

    const ImFont* font = app.gui().font(engine::FontFamily::proportional());
    ASSERT_NE(font, nullptr);
    // FindGlyphNoFallback returns null for a missing character, where FindGlyph would return the
    // replacement glyph and hide the gap. 0xC548 is the first syllable of korean_line.
    EXPECT_NE(font->FindGlyphNoFallback(0xC548), nullptr) << "Hangul is in the atlas";

    auto pixels = app.draw_png("windows_menu_chat");
    // A missing picture skips the test only where the environment allows that; otherwise the
    // assertion below turns it into a failure.
    if (!pixels && vosk_client::testing::gpu_tests_may_skip()) {
        GTEST_SKIP() << pixels.error().message();
    }
    ASSERT_TRUE(pixels) << pixels.error().message();
    const engine::Rect menu = app.window_rect("Game Menu");
    // A lower bound, not an exact count: 10 × 24 × 20 = 4,800 painted pixels, so small changes in
    // the artwork do not break the test while missing sprites can.
    EXPECT_GT(painted(*pixels, menu), 10 * 24 * 20) << "the sprites of its ten buttons";
    // Measured from the corner of the chat box, so the area follows the box wherever it is placed.
    const engine::Rect history = engine::Rect::from_min_size(app.window_rect("Chat Box").min + engine::Vec2{1.0f, 0.0f},
                                                             engine::Vec2{390.0f, 179.0f});
    EXPECT_GT(pixels->bright(history), 200) << "the chat lines";
    EXPECT_GT(painted(*pixels, app.window_rect("Community")), 2000);
    EXPECT_GT(painted(*pixels, app.window_rect("Game Info")), 2000);
}

TEST(WindowPixels, a_modal_message_box_over_the_dimmed_screen_and_the_number_input) {
    test::WindowTestApp app;
    app.load();
    app.world().resource_mut<UiStateWindows>()->game_menu_open = true;
    // Both actions are empty because the test looks at the box and at its closing, not at what the
    // actions do.
    app.world().resource_mut<engine::Events<MessageBoxEvent>>()->send(
        MessageBoxEvent{.message = "Do you really want to sell\nthe Short Sword for 1,200 Zuly?",
                        .modal = true,
                        .ok_action = [](engine::CommandBuffer&) {},
                        .cancel_action = [](engine::CommandBuffer&) {}});
    app.frames(2);
    auto pixels = app.draw_png("windows_message_box");
    if (!pixels && vosk_client::testing::gpu_tests_may_skip()) {
        GTEST_SKIP() << pixels.error().message();
    }
    ASSERT_TRUE(pixels) << pixels.error().message();
    const engine::Rect box = app.window_rect("msgbox_0");
    // Nine tenths of the area must differ from the clear colour, so the box needs a filled
    // background; text and buttons alone would not reach that.
    EXPECT_GT(painted(*pixels, box), static_cast<int>(box.width() * box.height() * 0.9f));
    EXPECT_GT(pixels->bright(box), 100) << "its text";
    const auto dimmed = pixels->at({5.0f, 5.0f});
    const auto& background = test::window_test_background;
    // The three channels together must fall below three quarters of the clear colour. Multiplying
    // before dividing keeps the integer result exact to the last whole number: a sum of 50 gives
    // 150 / 4 = 37, whereas 50 / 4 × 3 would give 36.
    EXPECT_LT(dimmed[0] + dimmed[1] + dimmed[2], (background[0] + background[1] + background[2]) * 3 / 4)
        << "the modal layer darkens the screen";

    app.click(box.min + engine::Vec2{box.width() * 0.25f, box.height() - 29.5f}); // OK closes the box
    app.world().resource_mut<engine::Events<NumberInputDialogEvent>>()->send(
        NumberInputDialogEvent{.max_value = 250, .modal = false});
    app.frames(2);
    // A closed window reports a zero size, so this shows that the click reached the OK button and
    // that the box is gone before the second picture.
    EXPECT_EQ(app.window_rect("msgbox_0").size(), engine::Vec2{0.0f});
    // No skip from here on: the first picture was drawn, so a device is present and an error now
    // is a real failure.
    auto second = app.draw_png("windows_number_input");
    ASSERT_TRUE(second) << second.error().message();
    const engine::Rect dialog = app.window_rect("num_input_dlg");
    EXPECT_EQ(dialog.size(), (engine::Vec2{200.0f, 240.0f}));
    // 15 × 32 × 20 = 9,600 pixels, a fifth of the dialog's 200 × 240 = 48,000.
    EXPECT_GT(painted(*second, dialog), 15 * 32 * 20) << "the sprites of its fifteen buttons";
}

// The character window on its stats page with a cost tooltip, the settings window on its sound page,
// and the exit window over "Disconnecting...".
TEST(WindowPixels, character_settings_and_exit_windows) {
    test::WindowTestApp app([](engine::TestApp& a) {
        a.insert_resource(vosk_testing_game::sample_game_data());
        a.insert_resource(Config{});
    });
    testing::SentMessages sent(app);
    app.load();
    namespace gc = vosk_game_common;
    gc::AbilityValues values;
    values.strength = 25;
    values.dexterity = 18;
    values.attack_power = 140;
    values.defence = 60;
    gc::CharacterInfo info;
    info.name = "Aria";
    (void)app.world().spawn(PlayerCharacter{}, values, gc::BasicStats{20, 15, 15, 15, 15, 15}, std::move(info),
                            gc::ExperiencePoints{1200}, gc::Level{12}, gc::MoveSpeed{425.0f}, gc::Stamina{2500},
                            gc::StatPoints{14});
    UiStateWindows& windows = *app.world().resource_mut<UiStateWindows>();
    windows.character_info_open = true;
    app.frame();
    const engine::Rect character = app.window_rect("Character Info");
    // The page has to be switched before the pointer moves, because the Strength button belongs to
    // the stats page. The pointer then rests there, which brings up the tooltip checked below.
    app.click(character.min + engine::Vec2{110.0f, 40.0f}); // the stats tab
    app.move(character.min + engine::Vec2{119.0f, 75.0f});  // over the Strength button
    app.frames(2);
    auto pixels = app.draw_png("windows_character_info");
    if (!pixels && vosk_client::testing::gpu_tests_may_skip()) {
        GTEST_SKIP() << pixels.error().message();
    }
    ASSERT_TRUE(pixels) << pixels.error().message();
    // 6 × 32 × 20 = 3,840 pixels as a lower bound.
    EXPECT_GT(painted(*pixels, character), 6 * 32 * 20) << "the sprites of its tab and stat buttons";
    // A strip 60 wide and 170 high inside the window, so that bright text elsewhere, such as the
    // labels, cannot stand in for the values.
    EXPECT_GT(pixels->bright(engine::Rect::from_min_size(character.min + engine::Vec2{160.0f, 60.0f}, {60.0f, 170.0f})),
              40)
        << "the combat values";
    EXPECT_GT(app.window_rect("__tooltip").width(), 0.0f);

    // One window is closed and the next opened before any frame runs, so the following picture
    // shows the settings without the character window.
    app.world().resource_mut<UiStateWindows>()->character_info_open = false;
    app.world().resource_mut<UiStateWindows>()->settings_open = true;
    app.frame();
    // A point on the screen, not an offset from the window as in the other clicks, so it depends
    // on where the settings window first opens. The frame before it lets the window be laid out,
    // so that there is something to hit.
    app.click({136.0f, 98.0f}); // the sound page
    app.frame();
    auto settings_pixels = app.draw_png("windows_settings");
    ASSERT_TRUE(settings_pixels) << settings_pixels.error().message();
    const engine::Rect settings = app.window_rect("Settings");
    EXPECT_EQ(settings.size(), (engine::Vec2{200.0f, 200.0f}));
    EXPECT_GT(settings_pixels->bright(settings), 300) << "its labels";

    app.world().resource_mut<UiStateWindows>()->settings_open = false;
    app.world().resource_mut<UiStateWindows>()->exit_open = true;
    app.frame();
    // Taken while the window is shown, since the same rectangle is used again for the pixel count
    // after the click.
    const engine::Rect exit = app.window_rect("System Exit");
    app.click(exit.min + engine::Vec2{100.0f, 82.0f}); // back to character selection
    // Set again after the click, so that the exit window is in the picture together with the
    // notice even if the choice closed it.
    app.world().resource_mut<UiStateWindows>()->exit_open = true;
    app.frames(2);
    auto exit_pixels = app.draw_png("windows_exit");
    ASSERT_TRUE(exit_pixels) << exit_pixels.error().message();
    // 4 × 32 × 20 = 2,560 pixels as a lower bound.
    EXPECT_GT(painted(*exit_pixels, exit), 4 * 32 * 20) << "the sprites of its buttons";
    const engine::Rect disconnecting = app.window_rect("Disconnecting...");
    // 512 is the middle of a screen 1024 wide; one pixel of play allows for rounding when the
    // window is centred.
    EXPECT_NEAR(disconnecting.center().x, 512.0f, 1.0f) << "centred";
    EXPECT_GT(exit_pixels->bright(disconnecting), 50) << "its title and line";
    EXPECT_GT(disconnecting.width(), 100.0f) << "the whole title fits";
}

} // namespace
} // namespace vosk_client
