#pragma once

// The window test app with the generated game data loaded as the client loads it, the debug UI
// shown and the debug browsers registered, and a way to find a browser's controls: the pointer is
// moved along a line and every widget it passes over is reported. Main thread only.

#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "src/core/app_state.hpp"
#include "src/tests/ui/window_test_app.hpp"
#include "src/ui/debug/ui_state_debug_windows.hpp"

namespace vosk_client::test {

class DebugBrowserApp : public WindowTestApp {
public:
    explicit DebugBrowserApp(AppState state);

    [[nodiscard]] UiStateDebugWindows& windows() { return *world().resource_mut<UiStateDebugWindows>(); }

    // Gives a shown window room for more rows: 520 × 640 from (250, 60) unless told otherwise.
    void enlarge(std::string_view window, engine::Vec2 position = {250.0f, 60.0f},
                 engine::Vec2 size = {520.0f, 640.0f});

    // The centre of every interactive widget on the vertical line at `x` between `top` and
    // `bottom`, from the top. Disabled widgets are not found.
    [[nodiscard]] std::vector<engine::Vec2> widgets_along(float x, float top, float bottom);
    // The same along any straight line, from `from`.
    [[nodiscard]] std::vector<engine::Vec2> widgets_between(engine::Vec2 from, engine::Vec2 to);
    // The buttons of a browser's last table column, from the top (its heading left out).
    [[nodiscard]] std::vector<engine::Vec2> action_buttons(std::string_view window);
    // Clicks the name filter (the first control) and replaces its text with `text`.
    void type_filter(std::string_view window, const std::string& text);
};

} // namespace vosk_client::test
