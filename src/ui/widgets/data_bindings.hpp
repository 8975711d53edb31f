#pragma once

// The per-frame view that connects a dialog's widgets to a window's state. A window builds one over
// its own variables, hands it to the dialog's draw and reads back what the widgets wrote. It owns
// nothing: every pointer borrows from the window for one draw. Each member is a list of (widget id,
// value) pairs searched from the front; the first entry with the id wins. Lookups allocate
// nothing. Used on the thread of the window's system only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/app/events.hpp"
#include "engine/gui/gui_types.hpp"
#include "engine/gui/response.hpp"
#include "src/events/ui_sound_event.hpp"

namespace engine {
class GuiContext;
} // namespace engine

namespace vosk_client {

struct GaugeBinding {
    float value = 0.5f; // filled part, 0 to 1
    std::string_view text;
};

struct ListBinding {
    std::int32_t* selected = nullptr;
    std::function<std::optional<std::string>(std::int32_t)> row_text; // item index → text, none past the end
};

struct ScrollBinding {
    std::int32_t* value = nullptr; // the first visible row
    std::int32_t start = 0;
    std::int32_t end = 0;    // normally the number of rows
    std::int32_t extent = 0; // rows shown at once
};

struct ZListBinding {
    std::int32_t* selected = nullptr;
    // (area, row, selected) → the row's response
    std::function<engine::Response(engine::GuiContext&, std::int32_t, bool)> draw_row;
};

struct TableBinding {
    std::int32_t* selected = nullptr; // may be null
    // (cell area, cell index, column, row) → the cell's response
    std::function<engine::Response(engine::GuiContext&, std::int32_t, std::int32_t, std::int32_t)> draw_cell;
};

// What a window asks of an edit box in this frame.
struct EditRequest {
    bool focus = false;         // take the keyboard focus
    bool cursor_to_end = false; // put the cursor after the last character (the text was changed)
    std::size_t max_bytes = 0;  // the most bytes of text the field holds (0: no limit)
};

struct DataBindings {
    template <class T>
    using Entries = std::vector<std::pair<std::int32_t, T>>;

    Entries<bool> visible;                              // no entry: visible
    Entries<bool*> checkbox;                            // no entry: a false that is thrown away
    Entries<bool> enabled;                              // no entry: enabled
    Entries<std::string*> text;                         // edit boxes
    Entries<GaugeBinding> gauge;                        // no entry: half filled, no text
    Entries<std::string_view> label;                    // captions of buttons and radio buttons
    Entries<ListBinding> list;                          // list boxes
    Entries<std::int32_t*> tab;                         // tabbed panes: the current tab's ID
    Entries<std::int32_t*> radio;                       // keyed by RADIOBOXID: the selected radio button's id
    Entries<ScrollBinding> scroll;                      // keyed by the scrolled list's id
    Entries<ZListBinding> zlist;                        // z-list boxes
    Entries<TableBinding> table;                        // tables
    Entries<std::optional<engine::Response>*> response; // this frame's response of a widget
    Entries<EditRequest> edit;                          // edit boxes
    std::optional<engine::Color32> text_color;          // the widgets' text colour; none: white
    std::optional<engine::EventOut<UiSoundEvent>> sound;

    [[nodiscard]] bool get_visible(std::int32_t id) const noexcept;
    [[nodiscard]] bool get_enabled(std::int32_t id) const noexcept;
    [[nodiscard]] bool* get_checkbox(std::int32_t id) const noexcept;
    [[nodiscard]] std::string* get_text(std::int32_t id) const noexcept;
    [[nodiscard]] const GaugeBinding* get_gauge(std::int32_t id) const noexcept;
    [[nodiscard]] std::optional<std::string_view> get_label(std::int32_t id) const noexcept;
    [[nodiscard]] std::int32_t* get_radio(std::int32_t id) const noexcept;
    [[nodiscard]] std::int32_t* get_tab(std::int32_t id) const noexcept;
    [[nodiscard]] const ScrollBinding* get_scroll(std::int32_t id) const noexcept;
    [[nodiscard]] const ListBinding* get_list(std::int32_t id) const noexcept;
    [[nodiscard]] const ZListBinding* get_zlist(std::int32_t id) const noexcept;
    [[nodiscard]] const TableBinding* get_table(std::int32_t id) const noexcept;
    [[nodiscard]] EditRequest get_edit(std::int32_t id) const noexcept;
    // A copy of the selected row of the z-list entry; windows read it after drawing.
    [[nodiscard]] std::optional<std::int32_t> get_zlist_selected_index(std::int32_t id) const noexcept;

    // Stores the response in the slot of the id, replacing what it held; without a slot it is dropped.
    void set_response(std::int32_t id, engine::Response response) const;
    // Sends one sound request when a sender is present; nothing otherwise.
    void emit_sound(std::uint16_t sound_id) const;
};

} // namespace vosk_client
