#pragma once

// One dialog layout: the root attributes and the widget list read from a layout file (see
// dialog_reader.hpp), and the runtime flag `loaded`, set once its sprites are resolved. The shared
// dialogs live in the asset store; a window that changes widgets works on its own copy
// (`DialogInstance`). Plain value, cloned whole; main thread only.

#include <cstdint>
#include <optional>
#include <utility>

#include "src/ui/widgets/data_bindings.hpp"
#include "src/ui/widgets/dialog_style.hpp"
#include "src/ui/widgets/draw_widget.hpp"
#include "src/ui/widgets/get_widget.hpp"
#include "src/ui/widgets/widget.hpp"

namespace vosk_client {

struct Dialog {
    WidgetList widgets;
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    std::int32_t modal = 0;
    std::int32_t extent = 0;
    float default_x = 0.0f, default_y = 0.0f;
    std::int32_t default_visible = 0;
    float adjust_x = 0.0f, adjust_y = 0.0f;
    std::uint16_t show_sid = 0; // sound played when the window opens, 0 for none
    std::uint16_t hide_sid = 0; // sound played when the window closes, 0 for none
    bool loaded = false;

    // The first widget with this id, depth-first in document order (get_widget.hpp).
    [[nodiscard]] const Widget* get_widget(std::int32_t id) const noexcept {
        return vosk_client::get_widget(widgets, id);
    }
    [[nodiscard]] Widget* get_widget_mut(std::int32_t id) noexcept { return vosk_client::get_widget_mut(widgets, id); }

    // Draws the widgets into the current GUI area in document order under the dialog look
    // (dialog_style.hpp), then runs the window's own `content(gui, bindings)` under the same look and
    // returns its value. Main thread, inside a frame and an area.
    template <class Content>
    decltype(auto) draw(engine::GuiContext& gui, DataBindings& bindings, Content&& content) const {
        const DialogStyle style(gui, bindings.text_color.value_or(engine::Color32::white()));
        vosk_client::draw_widget(widgets, gui, bindings);
        return std::forward<Content>(content)(gui, bindings);
    }

    bool operator==(const Dialog&) const = default;
};

} // namespace vosk_client
