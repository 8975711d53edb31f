// The debug tools in a headless client over the generated data, driven by scripted input: the key
// chord, the View menu, picking with P, an edit through the inspector, the zone viewer's set-up.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "engine/asset/assets.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/input/input_injector.hpp"
#include "engine/physics/components.hpp"
#include "engine/render/camera_3d.hpp"
#include "engine/window/window.hpp"
#include "src/animation/animation_state.hpp"
#include "src/app/client_app.hpp"
#include "src/app/run_client.hpp"
#include "src/components/free_camera.hpp"
#include "src/components/model_support.hpp"
#include "src/components/zone_interactive_object.hpp"
#include "src/render/object_material.hpp"
#include "src/resources/debug_inspector.hpp"
#include "src/resources/server_connection.hpp"
#include "src/ui/debug/ui_state_debug_windows.hpp"
#include "src/ui/shell/ui_state_windows.hpp"
#include "src/zone_loader/current_zone.hpp"
#include "testing/app/test_app.hpp"
#include "testing/files/memory_device.hpp"
#include "testing/sample_data/sample_data.hpp"

namespace vosk_client {
namespace {

using engine::KeyCode;
using engine::Vec2;

// A headless client; the handle keeps the network thread until the test ends.
struct DebugApp {
    // Builds the complete client for the given start state and options. A gtest ASSERT can't be
    // used in a constructor, so a failed build is only recorded here and `network` stays null.
    explicit DebugApp(RunModeStart start) {
        auto built = build_client_app(app, vosk_testing_sample_data::small_sample_filesystem(), nullptr, Config{},
                                      start.first_state, std::move(start.options), {.headless = true});
        EXPECT_TRUE(built.has_value());
        if (built) {
            network = std::make_unique<NetworkThreadHandle>(std::move(*built));
        }
    }

    // Advances the app by `count` steps of a sixtieth of a second. The ASSERT leaves only this
    // function, so after a failed step the calling test records the failure and carries on.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(app.step(1.0 / 60.0));
        }
    }
    // Input for the primary window.
    engine::InputInjector input() {
        // The injector needs a target entity, so the world is searched on each call. If no entity
        // carries the primary window tag, the placeholder is what gets passed on.
        engine::Entity window = engine::Entity::placeholder();
        app.world().for_each_entity([&](engine::Entity e) {
            if (app.world().has<engine::PrimaryWindow>(e)) {
                window = e;
            }
        });
        return engine::InputInjector(app.world(), window);
    }
    // Returns a live reference into the world, so a test that needs the earlier values must take a
    // copy. The resource must already exist, because the pointer is dereferenced unchecked.
    UiStateDebugWindows& windows() { return *app.world().resource_mut<UiStateDebugWindows>(); }
    DebugInspector& inspector() { return *app.world().resource_mut<DebugInspector>(); }
    // Searches for the tagged entity afresh on each call and gives nullopt when there is none.
    // With several tagged cameras the last one visited wins.
    std::optional<engine::Entity> camera() {
        std::optional<engine::Entity> found;
        app.world().for_each_entity([&](engine::Entity e) {
            if (app.world().has<engine::Camera3DTag>(e)) {
                found = e;
            }
        });
        return found;
    }
    ImGuiWindow* gui_window(const char* name) {
        // ImGui works on one current context, so it is selected before the lookup. Tests rely on
        // it staying selected when they call `ImGui::GetStyle()` or `GetIO()` afterwards. The
        // lookup gives null for a window that was never created, but still finds one that has
        // since closed, which is why callers also look at `Active`.
        app.world().resource<engine::GuiContext>()->activate();
        return ImGui::FindWindowByName(name);
    }
    // A click in three frames: move, press, release.
    void click(Vec2 at) {
        // The move gets a frame of its own because ImGui must see an item as hovered before a
        // press can activate it. Press and release are kept apart too, since ordinary buttons
        // react on release.
        input().move_cursor(at);
        frames(1);
        input().press_button(engine::MouseButton::Left);
        frames(1);
        input().release_button(engine::MouseButton::Left);
        frames(1);
    }

    // Members are destroyed in reverse order, so the network handle declared below goes before the
    // app does. Keep this order when adding fields.
    engine::TestApp app;
    std::unique_ptr<NetworkThreadHandle> network;
};

// The game state before a zone is joined: an empty scene with a still camera (the login screen
// would fly its camera over the title zone).
RunModeStart in_game() {
    return RunModeStart{AppState::Game, RunClientOptions{}};
}

// The steps run in sequence on a single app, so keys held in one step are still down in the next.
// Each expectation therefore depends on all the steps before it, and reordering or removing one
// changes the rest.
TEST(DebugMenu, left_control_and_a_new_d_press_toggle_the_debug_ui) {
    DebugApp d(game_start({}));
    d.frames(2);
    struct Step {
        const char* what;
        void (*act)(engine::InputInjector&);
        bool expected;
    };
    // The flag flips only in the first three steps: true, false, true. The remaining four must
    // leave it at true, which covers a repeated D, the wrong control key, and D pressed before
    // control.
    const Step steps[] = {
        {"left control, then D", [](engine::InputInjector& in) { in.press_key(KeyCode::LeftCtrl).tap_key(KeyCode::D); },
         true},
        {"D again, control still held", [](engine::InputInjector& in) { in.tap_key(KeyCode::D); }, false},
        {"D pressed and held", [](engine::InputInjector& in) { in.press_key(KeyCode::D); }, true},
        {"D held does not repeat", [](engine::InputInjector& in) { in.press_key(KeyCode::D, true); }, true},
        {"right control + D",
         [](engine::InputInjector& in) {
             // D was left held by the earlier steps, so it is released first to make the tap a
             // genuinely new press. Left control is released as well, leaving the right one as the
             // only control key down.
             in.release_key(KeyCode::D)
                 .release_key(KeyCode::LeftCtrl)
                 .press_key(KeyCode::RightCtrl)
                 .tap_key(KeyCode::D);
         },
         true},
        {"D first", [](engine::InputInjector& in) { in.release_key(KeyCode::RightCtrl).press_key(KeyCode::D); }, true},
        {"control afterwards", [](engine::InputInjector& in) { in.press_key(KeyCode::LeftCtrl); }, true},
    };
    for (const Step& step : steps) {
        auto in = d.input();
        step.act(in);
        d.frames(1);
        EXPECT_EQ(d.windows().debug_ui_open, step.expected) << step.what;
    }
}

// A menu's label in the menu bar, found by hovering along the bar.
std::optional<Vec2> find_menu(DebugApp& d, const char* label) {
    // The result is a point in window coordinates that `click` can use directly. It is nullopt
    // when the bar has not been created yet or when no probed point hovers the label.
    ImGuiWindow* bar = d.gui_window("ui_debug_menu");
    if (bar == nullptr) {
        return std::nullopt;
    }
    // Rebuilds the ID that ImGui gives the menu: the window's ID seeds the hash of "##menubar",
    // and that seeds the hash of the label. A length of 0 means the string is zero-terminated. The
    // label must match the one drawn exactly, or the scan never finds it.
    const ImGuiID view = ImHashStr(label, 0, ImHashStr("##menubar", 0, bar->ID));
    const float y = bar->Pos.y + bar->TitleBarHeight() + bar->MenuBarHeight() * 0.5f;
    // Probes every 6 pixels, starting 4 pixels in and stopping before 400, so a failed search
    // costs 66 frames. A menu that lies beyond that distance is not found.
    for (float x = bar->Pos.x + 4.0f; x < bar->Pos.x + 400.0f; x += 6.0f) {
        d.input().move_cursor(Vec2(x, y));
        d.frames(1);
        d.app.world().resource<engine::GuiContext>()->activate();
        // Hovering is worked out while a frame is built, so the ID is read after the step and
        // belongs to the cursor position just set.
        if (ImGui::GetCurrentContext()->HoveredId == view) {
            return Vec2(x, y);
        }
    }
    return std::nullopt;
}

// Clicks the rows of the View menu from top to bottom and compares the complete set of window
// flags after each click, so an entry that opens the wrong window or changes a second flag fails
// as well.
TEST(DebugMenu, each_view_entry_opens_its_window) {
    DebugApp d(game_start({}));
    d.frames(2);
    // Sets the flag directly instead of using the key chord, so this test does not depend on
    // keyboard handling.
    d.windows().debug_ui_open = true;
    d.frames(1);
    const auto view = find_menu(d, "View");
    ASSERT_TRUE(view.has_value());
    // A window that opens takes the focus and closes the menu: open it again when it is closed.
    const auto open_view = [&] {
        d.frames(1);
        // ImGui names a menu's popup by its nesting depth, not its label, so every top-level menu
        // shares this name. A closed popup can still be found, hence the check of `Active`.
        ImGuiWindow* menu = d.gui_window("##Menu_00");
        if (menu == nullptr || !menu->Active) {
            d.click(*view);
            menu = d.gui_window("##Menu_00");
        }
        return menu;
    };
    ImGuiWindow* popup = open_view();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->Active);
    const ImGuiStyle& style = ImGui::GetStyle();
    // The distance from the top of one entry to the top of the next. With a frame height of 20 and
    // a spacing of 4, rows start 24 pixels apart.
    const float row = ImGui::GetFrameHeight() + style.ItemSpacing.y;
    using Flag = bool UiStateDebugWindows::*;
    // The index in this array is also the row that gets clicked, so the order must follow the
    // menu's. A new entry in the menu needs its flag at the same position here.
    const Flag flags[] = {
        &UiStateDebugWindows::command_viewer_open,     &UiStateDebugWindows::debug_render_open,
        &UiStateDebugWindows::dialog_list_open,        &UiStateDebugWindows::effect_list_open,
        &UiStateDebugWindows::item_list_open,          &UiStateDebugWindows::npc_list_open,
        &UiStateDebugWindows::skill_list_open,         &UiStateDebugWindows::zone_list_open,
        &UiStateDebugWindows::zone_lighting_open,      &UiStateDebugWindows::zone_time_open,
        &UiStateDebugWindows::client_entity_list_open, &UiStateDebugWindows::object_inspector_open,
        &UiStateDebugWindows::camera_info_open,        &UiStateDebugWindows::physics_open,
    };
    for (std::size_t i = 0; i < std::size(flags); ++i) {
        popup = open_view();
        ASSERT_TRUE(popup != nullptr && popup->Active) << "entry " << i;
        // This is a copy, so the click cannot alter it. The expected state is the copy with one
        // flag set, and windows opened by earlier rounds remain open in it.
        const UiStateDebugWindows before = d.windows();
        // Aims at the middle of the square at the left end of the row. With a frame height of 20
        // and a spacing of 4, entry 2 is clicked at 2 * 24 + 10 = 58 pixels below the popup's
        // padding.
        const Vec2 at(popup->Pos.x + style.WindowPadding.x + ImGui::GetFrameHeight() * 0.5f,
                      popup->Pos.y + style.WindowPadding.y + row * static_cast<float>(i) +
                          ImGui::GetFrameHeight() * 0.5f);
        d.click(at);
        UiStateDebugWindows expected = before;
        expected.*flags[i] = true;
        EXPECT_EQ(d.windows(), expected) << "entry " << i;
    }
    // The last entry is the settings window's flag.
    popup = open_view();
    // Rows count from 0, so the 14 flags above occupy rows 0 to 13 and this entry is row 14.
    // Adding an entry to the menu moves this number too.
    const Vec2 settings(popup->Pos.x + style.WindowPadding.x + ImGui::GetFrameHeight() * 0.5f,
                        popup->Pos.y + style.WindowPadding.y + row * 14.0f + ImGui::GetFrameHeight() * 0.5f);
    d.click(settings);
    EXPECT_TRUE(d.app.world().resource<UiStateWindows>()->settings_open);
    // "Object Inspector" switched picking on; the Debug Render window is on screen.
    EXPECT_TRUE(d.inspector().enable);
    ImGuiWindow* debug_render = d.gui_window("Debug Render");
    ASSERT_NE(debug_render, nullptr);
    EXPECT_TRUE(debug_render->Active);
}

// Opens a menu of the bar and clicks an entry of its popup, counted in rows from the top.
void click_entry(DebugApp& d, const char* menu, int row = 0) {
    // An open popup is reused without checking which menu it belongs to, because they share one
    // name. Calls that follow each other with the popup still open must therefore name the same
    // menu. A failed ASSERT ends only this helper, not the test that called it.
    ImGuiWindow* popup = d.gui_window("##Menu_00");
    if (popup == nullptr || !popup->Active) { // entries leave the menu open
        const auto at = find_menu(d, menu);
        ASSERT_TRUE(at.has_value()) << menu;
        d.click(*at);
        // Looked up again after the click, since the first lookup gives null when no menu has been
        // opened before.
        popup = d.gui_window("##Menu_00");
    }
    ASSERT_TRUE(popup != nullptr && popup->Active) << menu;
    const ImGuiStyle& style = ImGui::GetStyle();
    const float step = ImGui::GetFrameHeight() + style.ItemSpacing.y;
    d.click(
        Vec2(popup->Pos.x + style.WindowPadding.x + 20.0f,
             popup->Pos.y + style.WindowPadding.y + step * static_cast<float>(row) + ImGui::GetFrameHeight() * 0.5f));
}

TEST(DebugMenu, app_entries_switch_the_state_only_when_enabled) {
    DebugApp d(game_start({}));
    d.frames(2);
    d.windows().debug_ui_open = true;
    d.frames(1);
    // Reads the current state at each call, so the same lambda serves before and after a switch.
    const auto state = [&] { return d.app.world().resource<engine::Current<AppState>>()->get(); };
    // "Game" (after the separator, the fifth button) needs a game connection.
    click_entry(d, "App", 4);
    // Gives a requested state change a further frame to take effect. Without it, the check that
    // nothing changed could pass while a switch was still pending.
    d.frames(1);
    EXPECT_EQ(state(), AppState::GameLogin);
    // Row 1 is the second button. Its success also shows that clicks do reach this menu, so the
    // unchanged state above was not just a missed click.
    click_entry(d, "App", 1);
    d.frames(1);
    EXPECT_EQ(state(), AppState::ZoneViewer);
}

TEST(DebugMenu, free_replaces_the_camera_controller_at_the_cameras_pose) {
    DebugApp d(in_game());
    d.frames(2);
    const auto camera = d.camera();
    ASSERT_TRUE(camera.has_value());
    // Yaw, then pitch, then roll, multiplied so that roll is applied first. The 5 degrees of roll
    // make the test stricter: splitting the rotation in another axis order would not give back
    // exactly 30 and -10.
    const engine::Quat rotation = glm::angleAxis(glm::radians(30.0f), engine::Vec3(0, 1, 0)) *
                                  glm::angleAxis(glm::radians(-10.0f), engine::Vec3(1, 0, 0)) *
                                  glm::angleAxis(glm::radians(5.0f), engine::Vec3(0, 0, 1));
    *d.app.world().get_mut<engine::Transform>(*camera) =
        engine::Transform{engine::Vec3(1, 2, 3), rotation, engine::Vec3(1)};
    d.windows().debug_ui_open = true;
    d.frames(1);
    // Without a player the Camera menu shows only "Free".
    click_entry(d, "Camera");
    // Fetched after the click, because the component is expected to be put on the camera by the
    // menu entry. The position is compared exactly, while the angles get a tolerance for the trip
    // through the quaternion.
    const FreeCamera* free = d.app.world().get<FreeCamera>(*camera);
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->rig.position, engine::Vec3(1, 2, 3));
    EXPECT_NEAR(free->rig.yaw_degrees, 30.0f, 1e-3f);
    EXPECT_NEAR(free->rig.pitch_degrees, -10.0f, 1e-3f);
}

TEST(DebugMenu, the_speed_cheat_sends_one_chat_line_per_click_on_the_game_connection) {
    DebugApp d(game_start({}));
    // The test keeps the receiving end of the client channel and so reads what the client sends.
    // The other sender, `server_tx`, stays in scope to the end of the test although nothing is
    // sent through it.
    auto [client_tx, client_rx] = engine::channel<vosk_game_common::ClientMessage>();
    auto [server_tx, server_rx] = engine::channel<vosk_game_common::ServerMessage>();
    d.app.world().insert_resource(GameConnection(client_tx, std::move(server_rx), {}));
    (void)client_rx.try_recv(); // the connection's first request
    d.frames(2);
    d.windows().debug_ui_open = true;
    d.frames(1);
    // The game's own systems may talk to the server meanwhile (a loaded zone is reported); only the
    // chat lines count.
    const auto chat_lines = [&] {
        // Empties the queue, so each call reports only what was sent since the previous one. The
        // call before the click thus checks for silence and also clears out unrelated messages.
        std::vector<std::string> lines;
        while (auto sent = client_rx.try_recv()) {
            if (const auto* chat = std::get_if<vosk_game_common::client_message::Chat>(&sent->value)) {
                lines.push_back(chat->text);
            }
        }
        return lines;
    };
    EXPECT_TRUE(chat_lines().empty());
    click_entry(d, "Cheats");
    // Comparing the whole list catches duplicates: the click spans three frames, so a cheat sent
    // on every frame would show up as extra lines.
    EXPECT_EQ(chat_lines(), std::vector<std::string>{"/speed 4000"});
}

TEST(DebugRenderWindow, show_event_objects_sets_and_clears_the_alpha_of_their_materials) {
    DebugApp d(game_start({}));
    d.frames(2);
    auto& materials = *d.app.world().resource_mut<engine::Assets<ObjectMaterial>>();
    // One material starts with an alpha of 0.3 and the other with none, to show what the switch
    // does to a value that was already there.
    ObjectMaterial own_alpha;
    own_alpha.alpha_value = 0.3f;
    const engine::Handle<ObjectMaterial> event_material = materials.add(own_alpha);
    const engine::Handle<ObjectMaterial> warp_material = materials.add(ObjectMaterial{});
    const engine::Entity event = d.app.world().spawn(EventObject{});
    const engine::Entity warp = d.app.world().spawn(WarpObject{});
    // The materials sit on child entities, not on the tagged objects themselves, so the switch has
    // to reach them through the hierarchy.
    engine::set_parent(d.app.world(), d.app.world().spawn(event_material), event);
    engine::set_parent(d.app.world(), d.app.world().spawn(warp_material), warp);
    d.windows().debug_ui_open = true;
    d.windows().debug_render_open = true;
    d.frames(2);
    ImGuiWindow* window = d.gui_window("Debug Render");
    ASSERT_NE(window, nullptr);
    const ImGuiStyle& style = ImGui::GetStyle();
    // The seventh row (after the physics library's own switch).
    const Vec2 event_box(window->Pos.x + style.WindowPadding.x + ImGui::GetFrameHeight() * 0.5f,
                         window->Pos.y + window->TitleBarHeight() + style.WindowPadding.y +
                             6.0f * (ImGui::GetFrameHeight() + style.ItemSpacing.y) + ImGui::GetFrameHeight() * 0.5f);
    const auto alpha = [&](const engine::Handle<ObjectMaterial>& h) {
        return d.app.world().resource<engine::Assets<ObjectMaterial>>()->get(h)->alpha_value;
    };
    // The first click replaces 0.3 with 0.75 and must leave the warp object's material alone. The
    // second leaves no alpha at all and does not bring 0.3 back.
    d.click(event_box);
    EXPECT_EQ(alpha(event_material), std::optional(0.75f));
    EXPECT_EQ(alpha(warp_material), std::nullopt);
    d.click(event_box);
    EXPECT_EQ(alpha(event_material), std::nullopt) << "cleared, although it had its own before";
}

TEST(DebugInspector, p_over_a_gui_window_picks_nothing) {
    DebugApp d(in_game());
    d.frames(2);
    // A wall in front of the camera, under every pixel of the view.
    const engine::Transform at = engine::Transform::from_xyz(0.0f, 0.0f, -10.0f);
    // The global transform is given at spawn with the same pose as the local one, so the wall has
    // its world position from the start.
    const engine::Entity wall = d.app.world().spawn(
        engine::Collider{engine::Cuboid{engine::Vec3(1000.0f, 1000.0f, 1.0f)}}, at, engine::GlobalTransform(at));
    d.inspector().enable = true;
    d.windows().object_inspector_open = true;
    d.frames(2);
    ImGuiWindow* window = d.gui_window("Entity Inspector");
    ASSERT_NE(window, nullptr);
    d.input().move_cursor(Vec2(window->Pos.x + window->Size.x * 0.5f, window->Pos.y + window->Size.y - 10.0f));
    // The cursor rests for a frame before P is tapped, so the GUI has already registered that it
    // is over the window when the key arrives.
    d.frames(1);
    d.input().tap_key(KeyCode::P);
    d.frames(1);
    EXPECT_FALSE(d.inspector().entity.has_value());
    // Same height, but 50 pixels to the right of the window. Hitting the wall from here shows that
    // the window blocked the first pick, and not a missing collider.
    d.input().move_cursor(Vec2(window->Pos.x + window->Size.x + 50.0f, window->Pos.y + window->Size.y - 10.0f));
    d.frames(1);
    d.input().tap_key(KeyCode::P);
    d.frames(1);
    EXPECT_EQ(d.inspector().entity, wall);
}

TEST(DebugInspector, p_picks_the_collider_under_the_cursor_only_while_picking_is_on) {
    DebugApp d(game_start({}));
    // Once the login screen's title zone is in (its loading names its root in the inspector), the
    // camera is held at the origin, looking down -z, with nothing chosen.
    ASSERT_TRUE(d.app.run_until([](engine::TestApp& a) { return a.world().resource<CurrentZone>() != nullptr; }, 300));
    // Without this the animation could go on moving the camera after its transform is reset, and
    // the centre of the view would no longer point at the target.
    d.app.world().remove<CameraAnimation>(*d.camera());
    *d.app.world().get_mut<engine::Transform>(*d.camera()) = engine::Transform{};
    d.inspector().entity.reset();
    const engine::Entity target = d.app.world().spawn(
        engine::Collider{engine::Cuboid{engine::Vec3(1.0f)}}, engine::Transform::from_xyz(0.0f, 0.0f, -10.0f),
        engine::GlobalTransform(engine::Transform::from_xyz(0.0f, 0.0f, -10.0f)));
    d.frames(2);
    Vec2 size(0.0f);
    // The size is taken in physical pixels from the window component. If there were several
    // windows, the last one visited would count.
    d.app.world().for_each_entity([&](engine::Entity e) {
        if (const auto* w = d.app.world().get<engine::Window>(e)) {
            size = Vec2(static_cast<float>(w->resolution.physical_width()),
                        static_cast<float>(w->resolution.physical_height()));
        }
    });
    // With the camera at the origin looking down -z, the centre ray runs straight into the box 10
    // units away. The corner lies 5 pixels from the left and bottom edges, where the ray passes
    // the box by.
    const Vec2 centre = size * 0.5f;
    const Vec2 corner(5.0f, size.y - 5.0f);

    d.input().move_cursor(centre).tap_key(KeyCode::P);
    d.frames(1);
    EXPECT_FALSE(d.inspector().entity.has_value()) << "picking is off";

    // Same key and scene as before, so the switch is what makes the difference. The corner is
    // tried first, while nothing is chosen, since a miss after a hit would not show up as an empty
    // choice.
    d.inspector().enable = true;
    d.input().move_cursor(corner).tap_key(KeyCode::P);
    d.frames(1);
    EXPECT_FALSE(d.inspector().entity.has_value()) << "nothing under the cursor";

    d.input().move_cursor(centre).tap_key(KeyCode::P);
    d.frames(1);
    EXPECT_EQ(d.inspector().entity, target);

    // Sky keeps the previous choice; a despawned pick stays until another is chosen.
    d.input().move_cursor(corner).tap_key(KeyCode::P);
    d.frames(1);
    EXPECT_EQ(d.inspector().entity, target);
}

TEST(DebugInspector, dragging_a_field_in_the_window_edits_the_component) {
    DebugApp d(game_start({}));
    d.frames(2);
    // 1.5 is exactly representable as a float, so the later comparison with `!=` detects any edit
    // and cannot be tripped by rounding.
    const engine::Entity entity = d.app.world().spawn(ModelHeight{1.5f});
    d.inspector().entity = entity;
    d.windows().object_inspector_open = true; // shown without the debug menu bar
    d.frames(2);
    ImGuiWindow* window = d.gui_window("Entity Inspector");
    ASSERT_NE(window, nullptr);
    // By default ImGui moves a window that is dragged by an empty area. The probing below would
    // then shift the window and make its coordinates stale. The setting applies to the context
    // that `gui_window` has just selected.
    ImGui::GetIO().ConfigWindowsMoveFromTitleBarOnly = true;
    // The field is the window's last item: drag upwards from the bottom of the content until a
    // drag changes the value.
    const float x = window->Pos.x + 120.0f;
    bool edited = false;
    // Tries a drag every 5 pixels and stops 120 pixels below the window's top edge, or at the
    // first one that changes the height. This avoids hard-coding the field's position.
    for (float y = window->ContentRegionRect.Max.y; y > window->Pos.y + 120.0f && !edited; y -= 5.0f) {
        d.input().move_cursor(Vec2(x, y));
        d.frames(1);
        d.input().press_button(engine::MouseButton::Left);
        d.frames(1);
        // The drag is made in two moves of 30 pixels with the button held, each in its own frame.
        // ImGui ignores movement below a small threshold, and the field sees only the change
        // between frames.
        d.input().move_cursor(Vec2(x + 30.0f, y));
        d.frames(1);
        d.input().move_cursor(Vec2(x + 60.0f, y));
        d.frames(1);
        d.input().release_button(engine::MouseButton::Left);
        d.frames(1);
        edited = d.app.world().get<ModelHeight>(entity)->height != 1.5f;
    }
    ASSERT_TRUE(edited);
    // Dragging to the right must raise the value. The check after it makes sure that none of the
    // probing drags changed the chosen entity.
    EXPECT_GT(d.app.world().get<ModelHeight>(entity)->height, 1.5f);
    EXPECT_EQ(d.inspector().entity, entity);
}

// A new user opens the windows of a viewer together: the first time, each lies whole on the display,
// under the menu bar, and covers none of the others.
TEST(DebugWindows, windows_opened_together_first_open_side_by_side) {
    // Each case names its start function and the windows expected on screen. Lambdas without
    // captures convert to the plain function pointer, and the app is built anew per case, so no
    // layout carries over from one viewer to the other.
    const struct {
        const char* what;
        RunModeStart (*start)();
        std::vector<const char*> windows;
    } cases[] = {
        {"model viewer",
         [] { return model_viewer_start(); },
         {"Model Viewer", "Animation", "Debug Render", "Entity Inspector", "Item List", "NPC List", "Diagnostics"}},
        {"zone viewer",
         [] { return zone_viewer_start(0); },
         {"Debug Render", "Entity Inspector", "Camera", "Zone List", "Diagnostics"}},
    };
    for (const auto& c : cases) {
        DebugApp d(c.start());
        // The first frame lets the viewer start before the two extra windows are requested. The
        // three frames further down give them time to appear and settle before they are measured.
        d.frames(1);
        d.windows().debug_render_open = true;
        d.windows().object_inspector_open = true;
        d.frames(3);
        ImGuiWindow* bar = d.gui_window("ui_debug_menu");
        ASSERT_NE(bar, nullptr) << c.what;
        // Rectangles that merely share an edge pass: ImGui's `Overlaps` is strict, and `Contains`
        // accepts a rectangle that reaches the border.
        const ImRect menu_bar = bar->MenuBarRect();
        const ImRect display(ImVec2(0.0f, 0.0f), ImGui::GetIO().DisplaySize);
        std::vector<std::pair<const char*, ImRect>> placed;
        for (const char* name : c.windows) {
            ImGuiWindow* window = d.gui_window(name);
            ASSERT_TRUE(window != nullptr && window->Active) << c.what << ": " << name;
            const ImRect rect = window->Rect();
            EXPECT_TRUE(display.Contains(rect)) << c.what << ": " << name;
            EXPECT_FALSE(rect.Overlaps(menu_bar)) << c.what << ": " << name;
            // Each window is compared with those placed before it, so every pair is tested once:
            // 21 pairs for the seven windows of the model viewer, 10 for the five of the zone
            // viewer.
            for (const auto& [other, other_rect] : placed) {
                EXPECT_FALSE(rect.Overlaps(other_rect)) << c.what << ": " << name << " covers " << other;
            }
            placed.emplace_back(name, rect);
        }
    }
}

TEST(ZoneViewer, entering_puts_the_free_camera_at_its_pose_and_opens_the_windows) {
    DebugApp d(zone_viewer_start(0));
    d.frames(3);
    const auto camera = d.camera();
    ASSERT_TRUE(camera.has_value());
    const FreeCamera* free = d.app.world().get<FreeCamera>(*camera);
    ASSERT_NE(free, nullptr);
    // Compared exactly, because the pose is expected to be set as constants and not computed.
    EXPECT_EQ(free->rig.position, engine::Vec3(5120.0f, 50.0f, -5120.0f));
    EXPECT_EQ(free->rig.yaw_degrees, -45.0f);
    EXPECT_EQ(free->rig.pitch_degrees, -20.0f);
    EXPECT_TRUE(d.windows().debug_ui_open);
    EXPECT_TRUE(d.windows().camera_info_open);
    EXPECT_TRUE(d.windows().zone_list_open);

    // Entering again (through another state) resets the pose.
    d.app.world().get_mut<FreeCamera>(*camera)->rig.position = engine::Vec3(0.0f);
    // A state change is requested here and carried out by the next frame. Leaving for another
    // state first is what makes the second request a new entry, and the frame in between keeps it
    // from overwriting the first.
    d.app.world().resource_mut<engine::Pending<AppState>>()->set(AppState::ModelViewer);
    d.frames(1);
    d.app.world().resource_mut<engine::Pending<AppState>>()->set(AppState::ZoneViewer);
    d.frames(1);
    // The component is fetched again instead of using `free`, since the pointer may no longer be
    // valid after the state changes.
    EXPECT_EQ(d.app.world().get<FreeCamera>(*camera)->rig.position, engine::Vec3(5120.0f, 50.0f, -5120.0f));
}

} // namespace
} // namespace vosk_client
