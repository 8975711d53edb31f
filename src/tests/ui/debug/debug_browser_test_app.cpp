/*
 * Drives the debug browser windows over generated game data by moving the pointer and pressing
 * keys, as a user would. Construction puts the data on the app's device, registers the browsers
 * and loads. After that a caller opens a browser through its flag, enlarges it, and looks for its
 * controls. Controls are found by sweeping the pointer along a line and watching which widget the
 * toolkit reports as hovered, so the helpers need the window to be open and uncovered.
 */
#include "src/tests/ui/debug/debug_browser_test_app.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include "engine/app/system_config.hpp"
#include "src/events/load_zone_event.hpp"
#include "src/events/spawn_effect_event.hpp"
#include "src/startup/load_game_data_zarn.hpp"
#include "src/systems/debug_tools/debug_browser_systems.hpp"
#include "testing/sample_data/sample_data.hpp"

namespace vosk_client::test {

namespace {

void with_generated_data(engine::TestApp& app) {
    // Built on first use and then shared by the apps of the whole process, since a test may create
    // one app per browser.
    static const vosk_testing_sample_data::SampleDataTree tree =
        vosk_testing_sample_data::build_sample_data(vosk_testing_sample_data::SampleSize::Small);
    vosk_testing_sample_data::add_to_device(tree, *static_cast<testing::UiTestApp&>(app).device);
    app.add_systems(engine::Startup, engine::system<&load_game_data_zarn>());
    UiStateDebugWindows windows;
    windows.debug_ui_open = true;
    app.insert_resource(windows);
    app.add_event<LoadZoneEvent>();
    app.add_event<SpawnEffectEvent>();
    register_debug_browser_systems(app);
}

} // namespace

DebugBrowserApp::DebugBrowserApp(AppState state) : WindowTestApp(&with_generated_data, state) {
    load();
}

// The first frame creates the window, because the toolkit ignores a position or size for a name it
// does not know yet. The two frames after it let the contents settle at the new size.
void DebugBrowserApp::enlarge(std::string_view window, engine::Vec2 position, engine::Vec2 size) {
    frame();
    gui().activate();
    const std::string name(window);
    ImGui::SetWindowPos(name.c_str(), ImVec2(position.x, position.y));
    ImGui::SetWindowSize(name.c_str(), ImVec2(size.x, size.y));
    frames(2);
}

std::vector<engine::Vec2> DebugBrowserApp::widgets_along(float x, float top, float bottom) {
    return widgets_between(engine::Vec2(x, top), engine::Vec2(x, bottom));
}

std::vector<engine::Vec2> DebugBrowserApp::widgets_between(engine::Vec2 from, engine::Vec2 to) {
    std::vector<engine::Vec2> found;
    constexpr float step = 2.0f;
    const float length = glm::distance(from, to);
    // Two equal points have no direction; the zero vector avoids a division by zero and the single
    // point is still probed.
    const engine::Vec2 direction = length > 0.0f ? (to - from) / length : engine::Vec2(0.0f);
    ImGuiID current = 0;
    float start = 0.0f;
    // Runs one step past the end, where hovered is forced to 0, so that a widget reaching the end
    // of the line is closed and recorded too.
    for (float t = 0.0f; t <= length + step; t += step) {
        move(from + direction * std::min(t, length));
        frame();
        gui().activate();
        const ImGuiContext& context = *ImGui::GetCurrentContext();
        const ImGuiID hovered = t <= length && !context.HoveredIdDisabled ? context.HoveredId : 0;
        if (hovered != current) {
            if (current != 0) {
                // The middle between the first and last hit: a widget hovered from t = 10 to 28 is
                // closed at 30 and gives (10 + 30 − 2) / 2 = 19.
                found.push_back(from + direction * ((start + t - step) * 0.5f));
            }
            current = hovered;
            start = t;
        }
    }
    return found;
}

std::vector<engine::Vec2> DebugBrowserApp::action_buttons(std::string_view window) {
    frame();
    const engine::Rect rect = window_rect(window);
    // Inside the action column, left of the scroll bar; clear of the title bar and the border.
    std::vector<engine::Vec2> found = widgets_along(rect.max.x - 45.0f, rect.min.y + 30.0f, rect.max.y - 8.0f);
    if (!found.empty()) {
        found.erase(found.begin()); // the column's heading
    }
    return found;
}

void DebugBrowserApp::type_filter(std::string_view window, const std::string& text) {
    frame();
    const engine::Rect rect = window_rect(window);
    const std::vector<engine::Vec2> controls =
        widgets_along(rect.min.x + 200.0f, rect.min.y + 20.0f, rect.min.y + 60.0f);
    // On failure this leaves only type_filter; the calling test runs on.
    ASSERT_FALSE(controls.empty()) << window;
    click(controls.front());
    // Replace what the field holds.
    engine::GuiModifiers ctrl;
    // Both modifiers are set, so select-all works whichever of the two the toolkit expects on the
    // platform.
    ctrl.ctrl = true;
    ctrl.command = true;
    key(engine::KeyCode::A, ctrl);
    // The selection has to be made in a frame of its own before Backspace deletes it.
    frame();
    key(engine::KeyCode::Backspace);
    frame();
    if (!text.empty()) {
        WindowTestApp::type(text);
    }
    frames(2);
}

} // namespace vosk_client::test
