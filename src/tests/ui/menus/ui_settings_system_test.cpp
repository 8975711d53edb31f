/*
 * Uses the settings window as a player does and checks three places after a change: the Config
 * resource, the parts of the game that depend on it, and the file on disk. SettingsOnFile writes a
 * small file, loads it and installs a ConfigSaver that counts saves and writes through the real
 * file code; saved() reads the file back. The controls are clicked at fixed points, so the right
 * page has to be opened first. The save counts matter as much as the values: they show when a
 * change is written and when it is not.
 */
#include "src/ui/menus/ui_settings_system.hpp"

#include <gtest/gtest.h>

#include "src/credentials/memory_store.hpp"
#include "src/settings/config_file.hpp"
#include "src/tests/app/test_folder.hpp"
#include "src/tests/ui/window_test_app.hpp"

namespace vosk_client {
namespace {

// Where the settings window's controls stand: the GUI puts a new window at (60, 60), and the 200 ×
// 200 window lays its controls out the same way every time.
constexpr engine::Vec2 sound_page{136.0f, 98.0f};
constexpr engine::Vec2 interface_page{197.0f, 98.0f};
constexpr engine::Vec2 key_bindings_page{112.0f, 118.0f};
// Only the height is fixed, as the tests drag along this row.
constexpr float global_volume_row = 168.0f;
constexpr engine::Vec2 enabled_box{212.0f, 143.0f};
constexpr engine::Vec2 inventory_field{200.0f, 143.0f};
constexpr engine::Vec2 screen_mode_list{208.0f, 143.0f};
constexpr engine::Vec2 windowed_entry{208.0f, 170.0f};
constexpr engine::Vec2 fullscreen_entry{208.0f, 190.0f};
constexpr engine::Vec2 resolution_list{208.0f, 169.0f};
// Entry i of the open list is clicked at y 196 + 20 × i, so entry 2 is at 236.
constexpr float first_resolution_entry = 196.0f;     // then 20 apart
constexpr engine::Vec2 npc_name_box{136.0f, 252.0f}; // the lowest row still inside

// Sets two values and leaves the rest to the defaults. The targeting line is there to show that a
// save made for another setting keeps it.
constexpr std::string_view hand_written_file = "[sound]\n"
                                               "enabled = true\n"
                                               "[interface]\n"
                                               "targeting = \"SingleClick\"\n";

// The client's settings on a file in a fresh folder, saved through the real file code; counts saves.
struct SettingsOnFile {
    std::filesystem::path path = testing::make_test_folder() / "config.toml";
    // Storage and counter are shared pointers because the saver holds copies of them: both stay
    // alive while either side needs them, and a const SettingsOnFile still sees the count go up.
    std::shared_ptr<SettingsStorage> storage = std::make_shared<SettingsStorage>(std::make_unique<MemoryStore>());
    std::shared_ptr<int> saves = std::make_shared<int>(0);

    void install(engine::TestApp& app) const {
        // The file has to exist before load_config reads it.
        testing::write_text(path, hand_written_file);
        Config config = load_config(path, *storage);
        // The saver takes its target from the configuration it is handed, so the path has to be in
        // there before the first save.
        config.filesystem.config_path = path;
        app.insert_resource(std::move(config));
        app.insert_resource(ConfigSaver{[storage = storage, saves = saves](const Config& c) {
            ++*saves;
            save_config(c, c.filesystem.config_path, *storage);
        }});
        app.init_resource<NameTagCache>();
    }
    // Parses the file anew, so it shows what was really written and not what the app holds. The
    // result is used unchecked: the file must be valid.
    [[nodiscard]] Config saved() const { return *parse_config(testing::read_text(path)); }
};

const Config& config_of(test::WindowTestApp& app) {
    return *app.world().resource<Config>();
}

// Half a click: the button goes down or up in a frame of its own, so a test can move the pointer
// in between and so drag.
void press(test::WindowTestApp& app, bool down) {
    app.world().resource_mut<test::ScriptedGuiInput>()->next.emplace_back(
        engine::GuiPointerButton{engine::MouseButton::Left, down});
    app.frame();
}

// The settings window open over settings on a file.
struct OpenSettings {
    // Has to stay before the app: members are built in this order, and the app's setup calls
    // file.install while it is being constructed.
    SettingsOnFile file;
    test::WindowTestApp app{[this](engine::TestApp& a) { file.install(a); }};

    OpenSettings() {
        app.load();
        app.world().resource_mut<UiStateWindows>()->settings_open = true;
        app.frame();
    }
};

TEST(UiSettings, a_volume_and_a_shortcut_take_effect_at_once_and_are_saved) {
    const SettingsOnFile file;
    test::WindowTestApp app([&](engine::TestApp& a) { file.install(a); });
    app.load();
    // A sound entity carrying the gain of its category, to show that a new volume reaches sounds
    // that exist already.
    const engine::Entity music =
        app.world().spawn(SoundCategory::BackgroundMusic, config_of(app).sound.gain(SoundCategory::BackgroundMusic));
    app.world().resource_mut<UiStateWindows>()->settings_open = true;
    app.frame();
    app.click(sound_page);

    // Dragging the global volume: the music follows every step, the file is written on release.
    const SoundGain before = *app.world().get<SoundGain>(music);
    // The pointer gets a frame over the slider before the button goes down, so the press takes
    // hold of it.
    app.move({204.0f, global_volume_row});
    app.frame();
    press(app, true);
    app.move({234.0f, global_volume_row});
    app.frame();
    // Read during the drag. Where exactly 30 points to the right end up is the slider's matter, so
    // the test compares the file with this value and not with a number of its own.
    const float dragged = config_of(app).sound.volume.global;
    EXPECT_NE(*app.world().get<SoundGain>(music), before);
    EXPECT_EQ(*app.world().get<SoundGain>(music), config_of(app).sound.gain(SoundCategory::BackgroundMusic));
    EXPECT_EQ(*file.saves, 0) << "not while dragging";
    press(app, false);
    EXPECT_EQ(*file.saves, 1) << "once, on release";
    EXPECT_FLOAT_EQ(file.saved().sound.volume.global, dragged);

    // The inventory field takes Alt + B; the press opens no window.
    app.click(key_bindings_page);
    app.click(inventory_field);
    app.key(engine::KeyCode::B, engine::GuiModifiers{.alt = true});
    app.frame();
    const KeyboardShortcut alt_b{engine::GuiModifiers{.alt = true}, engine::GuiKey::B};
    EXPECT_EQ(config_of(app).hotkeys.inventory, alt_b);
    EXPECT_FALSE(app.world().resource<UiStateWindows>()->inventory_open) << "the captured press is consumed";
    EXPECT_EQ(*file.saves, 2);
    EXPECT_EQ(file.saved().hotkeys.inventory, alt_b);
    // The second save must not undo the first: the file holds the dragged volume and the new
    // shortcut together.
    EXPECT_FLOAT_EQ(file.saved().sound.volume.global, dragged);
    EXPECT_EQ(file.saved().interface.targeting, TargetingType::SingleClick) << "the rest of the file is kept";

    // In effect: the new shortcut toggles the inventory, the old one no longer does.
    app.frame();
    app.key(engine::KeyCode::I, engine::GuiModifiers{.alt = true});
    app.frame();
    EXPECT_FALSE(app.world().resource<UiStateWindows>()->inventory_open);
    // The same press that was captured as a setting a moment ago now opens the window, as the
    // field no longer waits for a key.
    app.key(engine::KeyCode::B, engine::GuiModifiers{.alt = true});
    app.frame();
    EXPECT_TRUE(app.world().resource<UiStateWindows>()->inventory_open);
}

TEST(UiSettings, a_volume_typed_into_its_slider_stays_within_zero_and_one) {
    // 5 is cut to 1 and -1 raised to 0, while 0.25 is inside and stays. A float holds all three
    // results exactly, so they can be compared for equality even after the way through the file.
    for (const auto& [typed, kept] : {std::pair{"5", 1.0f}, std::pair{"-1", 0.0f}, std::pair{"0.25", 0.25f}}) {
        // A new window and file for each text, so a value left by the turn before cannot pass for
        // the result.
        OpenSettings settings;
        auto& [file, app] = settings;
        app.click(sound_page);
        app.type_into_field({204.0f, global_volume_row}, typed);
        EXPECT_EQ(config_of(app).sound.volume.global, kept) << typed;
        EXPECT_EQ(file.saved().sound.volume.global, kept) << typed;
    }
}

TEST(UiSettings, the_keys_that_end_a_field_are_taken_as_shortcuts_too) {
    // In an ordinary text field these keys leave the field; here each one has to be stored as the
    // shortcut, without modifiers.
    for (const auto& [physical, key] : {std::pair{engine::KeyCode::Escape, engine::GuiKey::Escape},
                                        std::pair{engine::KeyCode::Enter, engine::GuiKey::Enter}}) {
        OpenSettings settings;
        auto& [file, app] = settings;
        app.click(key_bindings_page);
        app.click(inventory_field);
        app.key(physical);
        app.frame();
        const KeyboardShortcut taken{engine::GuiModifiers{}, key};
        EXPECT_EQ(config_of(app).hotkeys.inventory, taken) << static_cast<int>(physical);
        EXPECT_EQ(file.saved().hotkeys.inventory, taken);
    }
}

TEST(UiSettings, a_shortcut_field_left_without_a_key_saves_the_unchanged_settings_once) {
    OpenSettings settings;
    auto& [file, app] = settings;
    app.click(key_bindings_page);
    app.click(inventory_field);
    EXPECT_EQ(*file.saves, 0);
    // A point outside the window, which spans (60, 60) to (260, 260): the field loses the keyboard
    // without having got a key.
    app.click({600.0f, 400.0f});
    app.frame();
    EXPECT_EQ(*file.saves, 1);
    // The file has no shortcuts of its own, so unchanged means equal to the defaults.
    EXPECT_EQ(file.saved().hotkeys, HotkeysConfig{});
}

TEST(UiSettings, the_sound_switch_and_a_name_tag_box_save_at_once) {
    const SettingsOnFile file;
    test::WindowTestApp app([&](engine::TestApp& a) { file.install(a); });
    app.load();
    // Starts at half gain, so that falling to zero shows.
    const engine::Entity step = app.world().spawn(SoundCategory::PlayerFootstep, SoundGain::ratio(0.5f));
    app.world().resource_mut<UiStateWindows>()->settings_open = true;
    app.frame();

    app.click(sound_page);
    app.click(enabled_box);
    EXPECT_FALSE(config_of(app).sound.enabled);
    EXPECT_EQ(*app.world().get<SoundGain>(step), SoundGain::ratio(0.0f)) << "silenced";
    EXPECT_EQ(*file.saves, 1);
    EXPECT_FALSE(file.saved().sound.enabled);

    app.click(interface_page);
    // Cleared by hand first, so that finding it set afterwards can only come from the click.
    app.world().resource_mut<NameTagCache>()->clear_all = false;
    const auto npc = static_cast<std::size_t>(NameTagType::Npc);
    // The starting value is read, not assumed: the test asks for a change, whichever way the
    // default stands.
    const bool shown = config_of(app).interface.name_tag_settings.show_all[npc];
    app.click(npc_name_box);
    EXPECT_NE(config_of(app).interface.name_tag_settings.show_all[npc], shown);
    EXPECT_TRUE(app.world().resource<NameTagCache>()->clear_all) << "the name tags are rebuilt";
    EXPECT_EQ(*file.saves, 2);
}

TEST(UiSettings, screen_modes_and_resolutions) {
    const SettingsOnFile file;
    test::WindowTestApp app([&](engine::TestApp& a) {
        file.install(a);
        // The list of resolutions does not come from the file, so it is put into the installed
        // configuration afterwards, before the window is opened.
        a.world().resource_mut<Config>()->graphics.monitor_resolutions = {{800, 600}, {1280, 720}, {1920, 1080}};
    });
    app.load();
    app.world().resource_mut<UiStateWindows>()->settings_open = true;
    app.frame();
    const auto mode = [&] { return config_of(app).graphics.mode; };
    const auto window = [](float w, float h) { return GraphicsModeConfig{GraphicsModeConfig::Window{w, h}}; };
    const auto resolution_entry = [](int i) {
        return engine::Vec2{resolution_list.x, first_resolution_entry + 20.0f * static_cast<float>(i)};
    };
    // The size a file without a graphics section gives. It is also the middle entry of the list,
    // so the later results, largest and smallest, differ from it.
    ASSERT_EQ(mode(), window(1280.0f, 720.0f));

    app.click(screen_mode_list);
    app.click(fullscreen_entry);
    EXPECT_EQ(mode(), GraphicsModeConfig{GraphicsModeConfig::Fullscreen{}});
    EXPECT_EQ(*file.saves, 1);
    EXPECT_EQ(file.saved().graphics.mode, mode());

    app.click(screen_mode_list);
    app.click(windowed_entry);
    EXPECT_EQ(mode(), window(1920.0f, 1080.0f)) << "the largest listed size, not the one before";
    EXPECT_EQ(*file.saves, 2);

    app.click(resolution_list);
    // Entry 2, clicked at y 236, is 1920 × 1080 and thus the current size. Choosing it again must
    // not write the file.
    app.click(resolution_entry(2));
    EXPECT_EQ(*file.saves, 2) << "the size shown already: nothing changes";
    app.click(resolution_list);
    // Entry 0, at y 196, is 800 × 600: a real change, saved once.
    app.click(resolution_entry(0));
    EXPECT_EQ(mode(), window(800.0f, 600.0f));
    EXPECT_EQ(*file.saves, 3);
    EXPECT_EQ(file.saved().graphics.mode, mode());
    EXPECT_TRUE(file.saved().graphics.monitor_resolutions.empty()) << "the list is never saved";
}

TEST(UiSettings, shortcut_texts) {
    struct Case {
        KeyboardShortcut shortcut;
        std::string_view text;
    };
    // A key alone has no plus sign, and several modifiers come in a fixed order. The command
    // modifier of the last case adds nothing to the text.
    for (const Case& c : {
             Case{{{.alt = true}, engine::GuiKey::B}, "Alt+B"},
             Case{{{}, engine::GuiKey::F1}, "F1"},
             Case{{{.ctrl = true, .shift = true, .command = true}, engine::GuiKey::Num1}, "Ctrl+Shift+Num1"},
         }) {
        EXPECT_EQ(shortcut_text(c.shortcut), c.text);
    }
}

} // namespace
} // namespace vosk_client
