/*
 * Gives GUI tests two ways to run frames: a whole app that is stepped and fed through injected
 * input, and a plain input value for tests that call begin_frame on a GuiContext themselves.
 */
#pragma once

// A headless app with a primary window and the GUI, and a direct GuiContext driver.

#include "engine/gui/gui_context.hpp"
#include "engine/gui/gui_plugin.hpp"
#include "engine/input/input_injector.hpp"
#include "engine/window/window_plugin.hpp"
#include "testing/app/test_app.hpp"

namespace engine::test {

struct GuiApp {
    explicit GuiApp(float scale_factor = 1.0f) {
        Window w;
        w.resolution.set_scale_factor_override(scale_factor);
        w.resolution.set(800.0f, 600.0f);
        app.add_plugin(WindowPlugin{{.primary_window = w, .headless = true}});
        app.add_plugin(GuiPlugin{});
        window = *primary_window(app.world());
    }
    InputInjector input() { return InputInjector(app.world(), window); }
    GuiContext& gui() { return *app.world().resource_mut<GuiContext>(); }
    // ASSERT_TRUE returns from this function only, so a failed step ends the loop while the
    // calling test runs on.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(app.step(1.0 / 60.0));
        }
    }

    TestApp app;
    Entity window;
};

inline GuiFrameInput frame_input(std::vector<GuiEvent> events = {}) {
    return GuiFrameInput{Vec2{800.0f, 600.0f}, 1.0f / 60.0f, std::move(events)};
}

} // namespace engine::test
