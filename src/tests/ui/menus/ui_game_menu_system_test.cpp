/*
 * Drives the game menu, its keyboard shortcuts and the help window by scripted keys and clicks,
 * and reads the result from the flags in UiStateWindows. Each shortcut or button flips one flag
 * there, and the windows follow the flags. Comparing the whole set of flags with an expected copy
 * also catches a flag that changed by mistake. The last test needs no app: it checks the text
 * lines of the game info window directly.
 */
#include "src/ui/menus/ui_game_menu_system.hpp"

#include <gtest/gtest.h>

#include "src/tests/ui/window_test_app.hpp"

namespace vosk_client {
namespace {

constexpr engine::GuiModifiers alt{.alt = true};

// The live flags, not a copy: tests write through the reference, and a snapshot has to be stored
// by value.
UiStateWindows& flags(test::WindowTestApp& app) {
    return *app.world().resource_mut<UiStateWindows>();
}

// A key and the flag it toggles, as a pointer to member, so that one loop can check all the pairs.
struct ShortcutCase {
    engine::KeyCode key;
    bool UiStateWindows::*flag;
};

TEST(UiGameMenu, each_default_shortcut_toggles_its_flag_and_only_its_flag) {
    test::WindowTestApp app;
    app.load();
    const std::vector<ShortcutCase> cases = {
        {engine::KeyCode::A, &UiStateWindows::character_info_open},
        {engine::KeyCode::I, &UiStateWindows::inventory_open},
        {engine::KeyCode::N, &UiStateWindows::clan_open},
        {engine::KeyCode::S, &UiStateWindows::skill_list_open},
        {engine::KeyCode::Q, &UiStateWindows::quest_list_open},
        {engine::KeyCode::C, &UiStateWindows::community_open},
        {engine::KeyCode::H, &UiStateWindows::help_open},
        {engine::KeyCode::W, &UiStateWindows::game_info_open},
        {engine::KeyCode::O, &UiStateWindows::settings_open},
        {engine::KeyCode::X, &UiStateWindows::exit_open},
    };
    for (const ShortcutCase& c : cases) {
        const UiStateWindows before = flags(app);
        // A copy with just this one flag set. The second press restores the flags, so each case
        // starts from the same state.
        UiStateWindows expected = before;
        expected.*c.flag = true;
        app.key(c.key, alt);
        app.frame();
        EXPECT_EQ(flags(app), expected) << "Alt + key " << static_cast<int>(c.key);
        app.frame(); // the release
        app.key(c.key, alt);
        app.frames(2);
        EXPECT_EQ(flags(app), before) << "the second press closes it again";
    }
}

TEST(UiGameMenu, a_modifier_too_many_or_too_few_does_nothing) {
    test::WindowTestApp app;
    app.load();
    const UiStateWindows before = flags(app);
    // Around Alt + I: a modifier too many twice, none at all, and the wrong one alone. A shortcut
    // needs exactly its own modifiers.
    for (const engine::GuiModifiers modifiers :
         {engine::GuiModifiers{.alt = true, .ctrl = true}, engine::GuiModifiers{.alt = true, .shift = true},
          engine::GuiModifiers{}, engine::GuiModifiers{.ctrl = true}}) {
        app.key(engine::KeyCode::I, modifiers);
        app.frames(2);
        EXPECT_EQ(flags(app), before);
    }
}

TEST(UiGameMenu, an_earlier_shortcut_takes_a_press_that_two_share) {
    test::WindowTestApp app([](engine::TestApp& a) {
        Config config;
        config.hotkeys.clan = config.hotkeys.inventory;                   // both Alt + I
        config.hotkeys.character = engine::KeyboardShortcut{alt, Key::C}; // the community window's key
        a.insert_resource(std::move(config));
    });
    app.load();
    // Inventory and clan now share this press; the inventory is checked first and consumes it, so
    // the clan window stays closed.
    app.key(engine::KeyCode::I, alt);
    app.frames(2);
    EXPECT_TRUE(flags(app).inventory_open);
    EXPECT_FALSE(flags(app).clan_open);
    app.key(engine::KeyCode::C, alt);
    app.frame();
    EXPECT_TRUE(flags(app).character_info_open);
    EXPECT_FALSE(flags(app).community_open);
}

TEST(UiGameMenu, shortcuts_wait_while_the_chat_input_has_the_keyboard) {
    test::WindowTestApp app;
    app.load();
    app.key(engine::KeyCode::Enter); // focuses the chat box's input line
    app.frames(4);
    // Without this the test could pass for the wrong reason, with the chat line never having had
    // the keyboard.
    ASSERT_TRUE(app.gui().wants_keyboard_input());
    app.key(engine::KeyCode::I, alt);
    app.frame();
    EXPECT_FALSE(flags(app).inventory_open);
}

TEST(UiGameMenu, each_menu_button_toggles_its_flag_and_the_menu_stands_at_its_adjust_point) {
    test::WindowTestApp app;
    app.load();
    flags(app).game_menu_open = true;
    app.frame();
    const engine::Rect menu = app.window_rect("Game Menu");
    EXPECT_EQ(menu.min, (engine::Vec2{880.0f, 200.0f})) << "ADJUST_X, ADJUST_Y of the generated layout";
    EXPECT_EQ(menu.size(), (engine::Vec2{120.0f, 290.0f}));
    for (std::size_t i = 0; i < game_menu_buttons.size(); ++i) {
        UiStateWindows expected = flags(app);
        // The flag is flipped, not set: flags stay as earlier buttons left them, and one may be
        // open already.
        expected.*game_menu_buttons[i].second = !(expected.*game_menu_buttons[i].second);
        // Buttons stand 27 apart, the first centred 22 below the menu's top. With the menu at
        // (880, 200), button 2 is clicked at (940, 276).
        app.click(menu.min + engine::Vec2{60.0f, 22.0f + 27.0f * static_cast<float>(i)});
        EXPECT_EQ(flags(app), expected) << "button " << game_menu_buttons[i].first;
    }
}

TEST(UiGameMenu, a_help_window_opens_centred_and_its_shortcut_closes_it) {
    test::WindowTestApp app;
    app.load();
    app.key(engine::KeyCode::H, alt);
    app.frames(3);
    const engine::Rect help = app.window_rect("Help & Controls");
    // Half of the space left over on the 1024 × 768 screen: (362, 249).
    EXPECT_EQ(help.min, (engine::Vec2{(1024.0f - 300.0f) * 0.5f, (768.0f - 270.0f) * 0.5f}));
    EXPECT_EQ(help.width(), 300.0f);
    app.key(engine::KeyCode::H, alt);
    app.frame();
    EXPECT_FALSE(flags(app).help_open);
}

TEST(UiGameMenu, game_info_lines) {
    // The four rates differ, so the expected text shows which are used: 150 as the craft rate and
    // 80, the item price rate, as the price rate.
    const WorldRates rates{.craft_rate = 150, .world_price_rate = 100, .item_price_rate = 80, .town_price_rate = 90};
    // Positions are shown in thousands and rounded: 519600 becomes 520, where cutting off the
    // fraction would give 519.
    const GameInfoPlayer player{"Aria", 12, "Soldier", engine::Vec3{520000.0f, 519600.0f, 0.0f}};
    using Lines = std::vector<std::string>;
    EXPECT_EQ(game_info_lines(nullptr, std::nullopt, "Unknown Zone"),
              Lines{"World Rates: 3x XP | 3x Drop | 3x Dada | 3x Quest"})
        << "before the first zone join and without a player";
    EXPECT_EQ(game_info_lines(&rates, player, "Canyon City"),
              (Lines{"World Rates: 3x XP | 3x Drop | 3x Dada | 3x Quest", "Craft Rate: 150% | Price Rate: 80%", "",
                     "Aria (Lv. 12 Soldier)", "Location: Canyon City (520, 520)"}));
}

} // namespace
} // namespace vosk_client
