#pragma once

// The widgets of a dialog layout: one record per kind, each field read from the attribute of the
// same name (ID → id, OFFSETX → offset_x, NORMALGID → normal_gid, …), followed by the runtime
// fields that loading fills in (sprites, tab links), which the file never sets. A `Widget` holds
// the record of its kind; `Unknown` holds nothing and has no id. Plain values: a tree is cloned
// whole. Not thread-safe; windows change their own copies on the main thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/asset/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/gui/gui_types.hpp"
#include "engine/render/cpu/image.hpp"
#include "src/resources/ui_sprite.hpp"

namespace engine {
class GuiContext;
} // namespace engine

namespace vosk_client {

struct DataBindings;
struct UiResources;
struct Widget;
using WidgetList = std::vector<Widget>;

struct Button {
    std::int32_t id = 0;
    std::string name;
    float x = 0.0f, y = 0.0f, offset_x = 0.0f, offset_y = 0.0f, width = 0.0f, height = 0.0f;
    std::int32_t module_id = 0;
    std::string normal_gid, over_gid, down_gid, blink_gid, disable_gid;
    std::uint16_t over_sid = 0, click_sid = 0;
    std::int32_t no_image = 0;
    std::optional<UiSprite> sprite_normal, sprite_over, sprite_down, sprite_blink, sprite_disable;

    bool operator==(const Button&) const = default;
};

struct Caption {
    std::int32_t id = 0;
    std::string name;
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    bool operator==(const Caption&) const = default;
};

struct Checkbox {
    std::int32_t id = 0;
    std::string name;
    float x = 0.0f, y = 0.0f, offset_x = 0.0f, offset_y = 0.0f, width = 0.0f, height = 0.0f;
    std::int32_t module_id = 0;
    std::string check_gid, uncheck_gid;
    std::optional<UiSprite> sprite_checked, sprite_unchecked;

    bool operator==(const Checkbox&) const = default;
};

struct Gauge {
    std::int32_t id = 0;
    std::string name;
    float x = 0.0f, y = 0.0f, offset_x = 0.0f, offset_y = 0.0f, width = 0.0f, height = 0.0f;
    std::int32_t module_id = 0;
    std::string gid, bg_gid; // the filling and the background
    std::optional<UiSprite> sprite_foreground, sprite_background;

    bool operator==(const Gauge&) const = default;
};

struct Listbox {
    std::int32_t id = 0;
    std::string name;
    float x = 0.0f, y = 0.0f, offset_x = 0.0f, offset_y = 0.0f, width = 0.0f, height = 0.0f;
    std::int32_t extent = 0, line_space = 0, selectable = 0, char_width = 0, char_height = 0, max_size = 0,
                 owner_draw = 0, font = 0;

    bool operator==(const Listbox&) const = default;
};

struct Editbox {
    std::int32_t id = 0;
    std::string name;
    float x = 0.0f, y = 0.0f, offset_x = 0.0f, offset_y = 0.0f, width = 0.0f, height = 0.0f;
    std::int32_t char_width = 0, char_height = 0, number = 0, limit_text = 0, password = 0, hide_cursor = 0,
                 text_align = 0, multiline = 0, text_color = 0;

    bool operator==(const Editbox&) const = default;
};

struct Pane {
    std::int32_t id = 0;
    std::string name;
    float x = 0.0f, y = 0.0f, offset_x = 0.0f, offset_y = 0.0f, width = 0.0f, height = 0.0f;
    WidgetList widgets;

    bool operator==(const Pane&) const;
};

struct RadioBox {
    std::int32_t id = 0;
    std::string name;

    bool operator==(const RadioBox&) const = default;
};

struct RadioButton {
    std::int32_t id = 0;
    std::string name;
    float x = 0.0f, y = 0.0f, offset_x = 0.0f, offset_y = 0.0f, width = 0.0f, height = 0.0f;
    std::int32_t radio_box_id = 0;
    std::int32_t module_id = 0;
    std::string normal_gid, over_gid, down_gid;
    std::uint16_t disable_sid = 0;
    std::optional<UiSprite> sprite_normal, sprite_over, sprite_down;

    bool operator==(const RadioButton&) const = default;
};

// The box drawn inside a scroll bar; not a widget of its own.
struct Scrollbox {
    std::int32_t id = 0;
    std::string name;
    float width = 0.0f, height = 0.0f;
    std::int32_t module_id = 0;
    std::int32_t tick_move = 0;
    std::string gid, blink_gid;
    std::int32_t blink = 0, blink_mid = 0, blink_swap_time = 0;
    std::optional<UiSprite> sprite, sprite_blink;

    bool operator==(const Scrollbox&) const = default;
};

struct Scrollbar {
    std::int32_t id = 0;
    std::string name;
    float x = 0.0f, y = 0.0f, offset_x = 0.0f, offset_y = 0.0f, width = 0.0f, height = 0.0f;
    std::int32_t list_box_id = 0; // the list it scrolls; its scroll binding is keyed by this id
    std::int32_t type = 0;
    std::optional<Scrollbox> scroll_box;

    bool operator==(const Scrollbar&) const = default;
};

// The picture of a skill-tree node, empty after reading.
struct SkillIcon {
    engine::Handle<engine::Image> image;
    engine::TextureId texture_id;
    bool shown = false;
    engine::Vec2 size{0.0f};

    bool operator==(const SkillIcon&) const = default;
};

// A node of a skill tree. Its widget id is `index` + `level`, added in 32 bits with wrap-around.
struct Skill {
    std::uint32_t index = 0;
    float offset_x = 0.0f, offset_y = 0.0f;
    std::uint32_t level = 0, limit_level = 0;
    std::string image;
    WidgetList widgets;
    std::optional<SkillIcon> icon;

    bool operator==(const Skill&) const;
};

struct Image {
    std::int32_t id = 0;
    std::string name;
    float x = 0.0f, y = 0.0f, offset_x = 0.0f, offset_y = 0.0f, width = 0.0f, height = 0.0f;
    std::int32_t module_id = 0;
    std::string gid;
    std::int32_t alpha_value = 0;
    float scale_width = 0.0f, scale_height = 0.0f;
    std::optional<UiSprite> sprite;

    bool operator==(const Image&) const = default;
};

struct Table {
    std::int32_t id = 0;
    std::string name;
    float x = 0.0f, y = 0.0f, offset_x = 0.0f, offset_y = 0.0f, width = 0.0f, height = 0.0f;
    std::int32_t extent = 0; // rows
    float cell_width = 0.0f, cell_height = 0.0f;
    std::int32_t column_count = 0;
    float col_margin = 0.0f, row_margin = 0.0f;

    bool operator==(const Table&) const = default;
};

struct TabButton {
    std::int32_t id = 0;
    std::string name;
    float x = 0.0f, y = 0.0f, offset_x = 0.0f, offset_y = 0.0f, width = 0.0f, height = 0.0f;
    std::int32_t module_id = 0;
    std::string normal_gid, over_gid, down_gid;
    std::uint16_t disable_sid = 0;
    std::optional<UiSprite> sprite_normal, sprite_over, sprite_down;
    std::int32_t tab_id = 0;         // the ID of the TAB holding the button, set by loading
    std::int32_t tabbed_pane_id = 0; // the ID of the enclosing tabbed pane, set by loading

    bool operator==(const TabButton&) const = default;
};

// A "TAB" of a tabbed pane; not a widget of its own.
struct Tab {
    std::int32_t id = 0;
    WidgetList widgets;
    std::optional<std::size_t> button_index; // position of its tab button in `widgets`, set by loading

    bool operator==(const Tab&) const;
};

struct TabbedPane {
    std::int32_t id = 0;
    std::string name;
    float x = 0.0f, y = 0.0f, offset_x = 0.0f, offset_y = 0.0f;
    std::vector<Tab> tabs;

    bool operator==(const TabbedPane&) const = default;
};

struct ZListbox {
    std::int32_t id = 0;
    std::string name;
    float x = 0.0f, y = 0.0f, offset_x = 0.0f, offset_y = 0.0f, width = 0.0f, height = 0.0f;
    std::int32_t extent = 0;

    bool operator==(const ZListbox&) const = default;
};

// An element of any other name: no attributes, no children, no id; draws and loads nothing.
struct Unknown {
    bool operator==(const Unknown&) const = default;
};

// The kinds, in this order.
using WidgetKind = std::variant<Button, Caption, Checkbox, Gauge, Listbox, Editbox, Pane, RadioBox, RadioButton,
                                Scrollbar, Skill, Image, Table, TabButton, TabbedPane, ZListbox, Unknown>;

struct Widget {
    WidgetKind kind;

    // The widget id: `id` of every kind that has one, index + level for a skill, none for `Unknown`.
    [[nodiscard]] std::optional<std::int32_t> id() const noexcept;
    // Resolves the sprites of this widget and of everything inside it (see load_widget.hpp).
    void load_widget(const UiResources& ui);
    // Draws the widget into the current GUI area with the window's bindings (see draw_widget.hpp).
    void draw_widget(engine::GuiContext& gui, DataBindings& bindings) const;

    template <class T>
    [[nodiscard]] T* as() noexcept {
        return std::get_if<T>(&kind);
    }
    template <class T>
    [[nodiscard]] const T* as() const noexcept {
        return std::get_if<T>(&kind);
    }

    bool operator==(const Widget&) const = default;
};

inline bool Pane::operator==(const Pane&) const = default;
inline bool Skill::operator==(const Skill&) const = default;
inline bool Tab::operator==(const Tab&) const = default;

} // namespace vosk_client
