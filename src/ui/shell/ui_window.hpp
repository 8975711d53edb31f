#pragma once

// The shell every dialog window of the game is built on. A window is one system that keeps a
// `DialogWindow` in its persistent state and calls `show` once per frame with its open flag from
// `UiStateWindows` (or none for a window that is always shown), its bindings and a content callback
// for its own labels and slots. The shell:
// - draws nothing while the flag is clear or the window's copy of its dialog is not loaded yet;
// - shows a frameless, untitled, fixed-size area of the dialog's WIDTH × HEIGHT at the placement,
//   on the screen (a window larger than the screen from its top-left corner);
// - draws the dialog with the bindings, then the content, under the dialog look;
// - clears the flag when the dialog's close button (if the window names one) is clicked.
// The open and close sounds follow the flag: `ui_window_sound_system` plays them when it changes,
// so a window never plays them itself. Windows register in `UiWindowsPlugin`; the game menu
// (ui_game_menu_system.cpp) is the reference window. Main thread, inside a frame.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/asset/assets.hpp"
#include "engine/core/math.hpp"
#include "engine/gui/gui_area.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/gui/response.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/ui/shell/dialog_instance.hpp"
#include "src/ui/shell/ui_modal_keys.hpp"
#include "src/ui/widgets/data_bindings.hpp"
#include "src/ui/widgets/dialog.hpp"

namespace vosk_client {

// Lets the pointer drag the current area from any point that no widget drawn before took (a
// dialog's images sense hover only, which keeps the GUI's own window moving from starting). Call
// after the area's widgets, inside the area.
void drag_area_by_free_points(engine::GuiContext& gui, engine::Vec2 size);

// Where a window stands. The HUD is anchored and not movable; the game menu stands at a fixed
// point; dialogs and pop-ups are placed when first shown (most of them centred) and may be dragged
// afterwards.
struct WindowPlacement {
    enum class Kind : std::uint8_t { Toolkit, Anchored, Fixed, Initial };
    Kind kind = Kind::Toolkit;
    // Anchored: the point of the screen and of the window that meet, 0 … 1 each; Initial: the share
    // of the free room (screen minus window) left of and above the window.
    engine::Vec2 anchor{0.0f};
    // Anchored and Initial: added to that point; Fixed: the top-left corner.
    engine::Vec2 offset{0.0f};

    // Wherever the GUI toolkit puts a new window; movable.
    [[nodiscard]] static WindowPlacement toolkit() { return {}; }
    // (0, 1) with offset (0, 0) puts the window's bottom-left corner on the screen's.
    [[nodiscard]] static WindowPlacement anchored(engine::Vec2 anchor, engine::Vec2 offset) {
        return {Kind::Anchored, anchor, offset};
    }
    [[nodiscard]] static WindowPlacement fixed(engine::Vec2 top_left) { return {Kind::Fixed, {}, top_left}; }
    // First shown at (screen − window) × anchor + offset, then movable.
    [[nodiscard]] static WindowPlacement initial(engine::Vec2 anchor, engine::Vec2 offset) {
        return {Kind::Initial, anchor, offset};
    }
    [[nodiscard]] static WindowPlacement centred() { return initial(engine::Vec2{0.5f}, engine::Vec2{0.0f}); }
};

struct DialogWindow {
    std::string title; // the window's GUI identity; never shown
    WindowPlacement placement;
    DialogInstance dialog;
    std::optional<std::int32_t> close_button_id;
    std::optional<engine::Color32> fill; // painted behind the dialog; none: transparent

    // Draws the window as described above; returns whether it was drawn.
    template <class Content>
    bool show(engine::GuiContext& gui, const engine::Assets<Dialog>& dialogs, const UiResources& ui, bool* open,
              DataBindings& bindings, Content&& content) {
        if (open != nullptr && !*open) {
            return false;
        }
        Dialog* copy = dialog.get_mut(dialogs, ui);
        if (copy == nullptr) {
            return false;
        }
        std::optional<engine::Response> close;
        if (close_button_id) {
            bindings.response.emplace_back(*close_button_id, &close);
        }
        begin(gui, *copy);
        copy->draw(gui, bindings, std::forward<Content>(content));
        if (movable()) {
            drag_area_by_free_points(gui, engine::Vec2{copy->width, copy->height});
        }
        engine::end_area(gui);
        if (engine::clicked(close) && open != nullptr) {
            *open = false;
        }
        return true;
    }

    // The area of this window for a dialog of the given size on the given screen.
    [[nodiscard]] engine::AreaOptions area(engine::Vec2 size, engine::Vec2 screen) const;

private:
    void begin(engine::GuiContext& gui, const Dialog& shown) const;
    // Brings a movable window back onto the screen when the screen shrank under it (a restored or
    // resized game window) or it was dragged past an edge. Not while the screen has no area
    // (minimised), so that the windows are where they were when it comes back.
    void keep_reachable(engine::GuiContext& gui, engine::Vec2 size, engine::Vec2 screen) const;
    [[nodiscard]] bool movable() const noexcept {
        return placement.kind == WindowPlacement::Kind::Toolkit || placement.kind == WindowPlacement::Kind::Initial;
    }
};

// The layer under modal dialogs: a full-screen area on the middle layer that takes every click and
// drag, painted black at alpha 144. Windows on the foreground layer stay above it. Marks a modal
// dialog up in `keys`, so that Enter and Escape of the next frame go to the dialog alone.
void show_modal_layer(engine::GuiContext& gui, UiModalKeys& keys, std::string_view id);

// Whether `b` lies further than `limit` from `a` in the horizontal plane, computed in double so that
// far-out positions keep their precision: the rule that closes a window bound to an NPC or a stall
// once the player walks away.
[[nodiscard]] bool beyond_horizontal_distance(const engine::Vec3& a, const engine::Vec3& b, float limit) noexcept;

} // namespace vosk_client
