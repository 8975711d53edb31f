// Drawing of radio buttons and edit boxes.

#include <string>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "engine/gui/text_edit.hpp"
#include "src/ui/widgets/data_bindings.hpp"
#include "src/ui/widgets/draw_widget.hpp"
#include "src/ui/widgets/widget_area.hpp"

namespace vosk_client {

namespace {

constexpr engine::Color32 selected_caption{255, 255, 0, 255};

// A radio button's caption: left-aligned in the rectangle narrowed by 4 on both sides, centred
// vertically, one row cut with "…"; the whole caption as hover text when it was cut.
void draw_radio_caption(engine::GuiContext& gui, const engine::Response& response, std::string_view text,
                        engine::Color32 color) {
    const engine::Rect narrowed{response.rect.min + engine::Vec2{4.0f, 0.0f},
                                response.rect.max - engine::Vec2{4.0f, 0.0f}};
    // Laid out before the area is opened, as the vertical centring needs the caption's height.
    const engine::Galley galley = layout_caption(gui, text, narrowed.width(), color);
    (void)child_area(gui, "caption", narrowed, [&] {
        // In a rectangle 20 high, a caption 12 high starts 4 below the top.
        const float top = narrowed.min.y + (narrowed.height() - galley.size.y) * 0.5f;
        engine::paint_galley(gui, galley, engine::Vec2{narrowed.min.x, top});
    });
    if (galley.elided) {
        engine::show_hover_text(gui, response, text);
    }
}

} // namespace

// The buttons of one group share a bound value that holds the id of the selected button. The
// button senses clicks even when disabled, so that such a click can play its sound; only an
// enabled one changes the group.
void draw_widget(const RadioButton& radio_button, engine::GuiContext& gui, DataBindings& bindings) {
    const std::int32_t id = radio_button.id;
    if (!bindings.get_visible(id)) {
        return;
    }
    const bool enabled = bindings.get_enabled(id);
    std::int32_t* group = bindings.get_radio(radio_button.radio_box_id);
    // Read before the click is handled, so a new selection shows through this value from the next
    // draw on. An unbound group reads as 0.
    const std::int32_t current = group != nullptr ? *group : 0;
    const engine::Rect rect = widget_rect(gui, radio_button.x, radio_button.y, radio_button.offset_x,
                                          radio_button.offset_y, radio_button.width, radio_button.height);
    engine::Response response = engine::reserve(gui, widget_gui_id("radio_button", id), rect, engine::Sense::Click);
    if (area_shows(gui, rect)) {
        const std::optional<UiSprite>* sprite = &radio_button.sprite_normal;
        engine::Color32 color = engine::Color32::white();
        // Selected and pressed look alike, and both win over hovering and focus. This holds for a
        // disabled button too.
        if (current == id || response.pointer_down_on) {
            sprite = &radio_button.sprite_down;
            color = selected_caption;
        } else if (response.hovered || response.has_focus) {
            sprite = &radio_button.sprite_over;
        }
        paint_sprite(gui, sprite_or(*sprite, radio_button.sprite_normal), rect.min);
        // A click on an enabled button marks the response changed even if the button was already
        // selected or no group is bound.
        if (response.clicked && enabled) {
            if (group != nullptr) {
                *group = id;
            }
            response.mark_changed();
        } else if (response.clicked && radio_button.disable_sid != 0) {
            // Reached only when the button is disabled, since an enabled click takes the branch
            // above.
            bindings.emit_sound(radio_button.disable_sid);
        }
        if (const auto caption = bindings.get_label(id)) {
            draw_radio_caption(gui, response, *caption, color);
        }
    }
    bindings.set_response(id, response);
}

// Gathers the layout's flags and the window's bindings into the options of one text field, which
// edits the bound string in place.
void draw_widget(const Editbox& editbox, engine::GuiContext& gui, DataBindings& bindings) {
    if (!bindings.get_visible(editbox.id)) {
        return;
    }
    // Declared at this level because `text` may point to it until the end of the function.
    std::string unbound;
    std::string* text = bindings.get_text(editbox.id);
    if (text == nullptr) {
        // An edit box with id 7 and no bound text shows "<7 unbound>", which is built anew on each
        // draw.
        unbound = fmt::format("<{} unbound>", editbox.id);
        text = &unbound;
    }
    engine::TextEditOptions options;
    // The layout gives these flags as integers; anything but 0 turns them on.
    options.multiline = editbox.multiline != 0;
    options.password = editbox.password != 0;
    options.digits_only = editbox.number != 0;
    options.enabled = bindings.get_enabled(editbox.id);
    options.frame = false;
    options.text_color = bindings.text_color.value_or(engine::Color32::white());
    // The window's wishes for this box: taking the focus, moving the cursor to the end and the
    // limit on the text's bytes.
    const EditRequest request = bindings.get_edit(editbox.id);
    options.request_focus = request.focus;
    options.cursor_to_end = request.cursor_to_end;
    options.max_bytes = request.max_bytes;
    const engine::Rect rect =
        widget_rect(gui, editbox.x, editbox.y, editbox.offset_x, editbox.offset_y, editbox.width, editbox.height);
    options.size = rect.size();
    engine::Response response;
    (void)child_area(gui, widget_gui_id("editbox", editbox.id), rect, [&] {
        // A single-line field is one font line high: centred in the rectangle.
        const float line = options.multiline ? rect.height() : ImGui::GetFontSize();
        // With a rectangle 30 high and a font size of 13, a single line starts 8.5 below the top.
        // A multi-line field is as high as the rectangle, so its shift is 0.
        ImGui::SetCursorScreenPos(ImVec2(rect.min.x, rect.min.y + (rect.height() - line) * 0.5f));
        response = engine::text_edit(gui, "field", *text, options);
    });
    // The pointer comparison limits this to the placeholder; an edit of a bound string goes on
    // undisturbed.
    if (text == &unbound && response.changed) {
        // ImGui keeps an active field's text between frames: end the edit so the typing is lost.
        ImGui::ClearActiveID();
    }
    bindings.set_response(editbox.id, response);
}

} // namespace vosk_client
