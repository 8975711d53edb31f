#pragma once

// The fixture for window tests: the client's windows (`UiWindowsPlugin`) in the game state over the
// generated interface data (sprite sheets and dialog layouts), with the scripting resources, an
// empty game data and a world clock for the conversation window, driven frame by frame with scripted
// keyboard and pointer input fed straight into the GUI, and drawn for real (EGL surfaceless, Mesa)
// into a PNG. A window test:
//   WindowTestApp app;                 // or WindowTestApp app(setup) to add resources first
//   app.load();                        // runs frames until every layout has its sprites
//   app.key(engine::KeyCode::I, alt);  // input for the next frame
//   app.frame();
//   app.click({640, 300});             // move, press, release: three frames
//   app.draw_png("inventory");         // <temp>/inventory.png, for a look
// Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gui/gui_context.hpp"
#include "engine/input/key_code.hpp"
#include "src/core/app_state.hpp"
#include "src/tests/ui/ui_test_app.hpp"
#include "vosk-core/src/expected.hpp"

namespace vosk_client::test {

inline constexpr engine::Vec2 window_test_screen{1024.0f, 768.0f};
// The colour behind the windows in `draw_png` (linear 0.1, 0.15, 0.2 stored as sRGB).
inline constexpr std::array<int, 3> window_test_background{89, 108, 124};

// The events the GUI takes at the start of the next frame, and the screen it draws on.
struct ScriptedGuiInput {
    std::vector<engine::GuiEvent> next;
    engine::Vec2 screen = window_test_screen;
};

struct WindowPixels {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba; // row 0 at the top

    // Red, green and blue at a point.
    [[nodiscard]] std::array<int, 3> at(engine::Vec2 p) const;
    // Bright, nearly white pixels (text) inside the rectangle.
    [[nodiscard]] int bright(const engine::Rect& rect) const;
};

class WindowTestApp : public testing::UiTestApp {
public:
    // `setup` runs before the first frame (resources, extra systems); the app starts in `state`.
    explicit WindowTestApp(const std::function<void(engine::TestApp&)>& setup = {}, AppState state = AppState::Game);

    // Runs frames until every dialog layout is loaded with its sprites.
    void load();

    // Input for the next frame.
    void key(engine::KeyCode physical, engine::GuiModifiers modifiers = {});
    void type(std::string text);
    void move(engine::Vec2 position);
    // The screen size (logical points) from the next frame on, as a resized, minimised (0 × 0) or
    // restored game window gives it; `draw_png` draws at that size.
    void resize(engine::Vec2 screen);
    [[nodiscard]] engine::Vec2 screen();

    void frame();
    void frames(int n);
    // Moves there, presses and releases, one frame each: the last frame is the click's.
    void click(engine::Vec2 position);
    // Ctrl + click on the slider or number field at `at`, which turns it into text with its value
    // selected, then types `text` and Enter: the field takes the typed value.
    void type_into_field(engine::Vec2 at, const std::string& text);

    [[nodiscard]] engine::GuiContext& gui() { return *world().resource_mut<engine::GuiContext>(); }
    // The screen rectangle of the window of this GUI identity in the last frame; an empty one when
    // it was not drawn.
    [[nodiscard]] engine::Rect window_rect(std::string_view id);

    // Draws the last frame, reads it back and writes it to `<temp>/<name>.png`. An error without
    // OpenGL 4.5 (EGL surfaceless).
    [[nodiscard]] vosk_core::Result<WindowPixels> draw_png(std::string_view name);
};

} // namespace vosk_client::test
