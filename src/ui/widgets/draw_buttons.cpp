// Drawing of the sprite kinds: buttons, tab buttons, check boxes, images and skill nodes.

#include <imgui.h>

#include "engine/gui/painter.hpp"
#include "src/ui/widgets/data_bindings.hpp"
#include "src/ui/widgets/draw_widget.hpp"
#include "src/ui/widgets/widget_area.hpp"

namespace vosk_client {

namespace {

// Serves the kinds that carry their own position, offset and size; a skill takes its size from its
// icon and calls widget_rect directly.
template <class Kind>
engine::Rect rect_of(engine::GuiContext& gui, const Kind& w) {
    return widget_rect(gui, w.x, w.y, w.offset_x, w.offset_y, w.width, w.height);
}

// The tests run by priority: disabled, pressed, hovered or focused, then normal. Whether the
// button is disabled is read from the response's sense, which draw_widget lowers to Hover for a
// disabled button.
const std::optional<UiSprite>& button_sprite(const Button& button, const engine::Response& response) {
    if (!engine::senses(response.sense, engine::Sense::ClickAndDrag)) {
        return sprite_or(button.sprite_disable, button.sprite_normal);
    }
    if (response.pointer_down_on) {
        return sprite_or(button.sprite_down, button.sprite_normal);
    }
    // Focus without a pointer counts only if a hover sprite exists.
    if (response.hovered || (response.has_focus && button.sprite_over)) {
        return sprite_or(button.sprite_over, button.sprite_normal);
    }
    return button.sprite_normal;
}

// A button's label: black, centred in the rectangle inset by 2, one row cut with "…"; the whole
// text as hover text when it was cut.
void draw_button_label(engine::GuiContext& gui, const engine::Response& response, std::string_view text) {
    const engine::Rect inset = response.rect.shrink(2.0f);
    // The text is laid out before the area is opened because centring needs its size. In a button
    // 100 wide the inset is 96; a label 40 wide starts 28 into the inset, 30 from the button's
    // left edge.
    const engine::Galley galley = layout_caption(gui, text, inset.width(), engine::Color32::black());
    (void)child_area(gui, "label", inset,
                     [&] { engine::paint_galley(gui, galley, inset.min + (inset.size() - galley.size) * 0.5f); });
    if (galley.ends_with(U'\u2026')) {
        engine::show_hover_text(gui, response, text);
    }
}

} // namespace

// The rectangle is reserved before anything is painted, since the response decides the sprite. A
// hidden button returns before that and stores no response, while one outside the shown area still
// stores its response at the end.
void draw_widget(const Button& button, engine::GuiContext& gui, DataBindings& bindings) {
    if (!bindings.get_visible(button.id)) {
        return;
    }
    // A disabled button keeps its rectangle and its hover response but does not sense clicks.
    const engine::Sense sense = bindings.get_enabled(button.id) ? engine::Sense::Click : engine::Sense::Hover;
    const engine::Response response =
        reserve_sensing(gui, widget_gui_id("button", button.id), rect_of(gui, button), sense);
    if (area_shows(gui, response.rect)) {
        paint_sprite(gui, button_sprite(button, response), response.rect.min);
        // A sound id of 0 means no sound. The click itself is not acted on here; the window finds
        // it in the stored response.
        if (response.clicked && button.click_sid != 0) {
            bindings.emit_sound(button.click_sid);
        }
        if (const auto label = bindings.get_label(button.id)) {
            draw_button_label(gui, response, *label);
        }
    }
    bindings.set_response(button.id, response);
}

// Shows and switches the current tab of the pane named by `tabbed_pane_id`. The button senses
// clicks even when disabled, unlike Button, because a click on a disabled tab may play its own
// sound.
void draw_widget(const TabButton& tab_button, engine::GuiContext& gui, DataBindings& bindings) {
    if (!bindings.get_visible(tab_button.id)) {
        return;
    }
    const bool enabled = bindings.get_enabled(tab_button.id);
    // Points at the pane's bound current tab, so writing through it switches tabs. When it is null
    // the button never counts as current and a click switches nothing.
    std::int32_t* current = bindings.get_tab(tab_button.tabbed_pane_id);
    const engine::Response response = engine::reserve(gui, widget_gui_id("tab_button", tab_button.id),
                                                      rect_of(gui, tab_button), engine::Sense::Click);
    if (area_shows(gui, response.rect)) {
        const std::optional<UiSprite>* chosen = &tab_button.sprite_normal;
        // Tested first, so a disabled button keeps the normal sprite even if its tab is the
        // current one.
        if (!enabled) {
            chosen = &tab_button.sprite_normal;
        } else if ((current != nullptr && *current == tab_button.tab_id) || response.pointer_down_on) {
            chosen = &tab_button.sprite_down;
        } else if (response.hovered || (response.has_focus && tab_button.sprite_over)) {
            chosen = &tab_button.sprite_over;
        }
        paint_sprite(gui, sprite_or(*chosen, tab_button.sprite_normal), response.rect.min);
    }
    // The sprite was chosen above from the old value, so a switch made here shows on this button
    // at the next draw.
    if (response.clicked) {
        if (!enabled) {
            if (tab_button.disable_sid != 0) {
                bindings.emit_sound(tab_button.disable_sid);
            }
        } else if (current != nullptr) {
            *current = tab_button.tab_id;
        }
    }
    bindings.set_response(tab_button.id, response);
}

// Draws one of two sprites from the bound flag and flips that flag on a click. A disabled box is
// reserved for hover only, so it shows its state but does not flip.
void draw_widget(const Checkbox& checkbox, engine::GuiContext& gui, DataBindings& bindings) {
    if (!bindings.get_visible(checkbox.id)) {
        return;
    }
    const engine::Sense sense = bindings.get_enabled(checkbox.id) ? engine::Sense::Click : engine::Sense::Hover;
    // Stands in for a missing binding. It starts false on each draw, so a click on an unbound box
    // shows as checked for that draw only.
    bool unbound = false;
    bool* checked = bindings.get_checkbox(checkbox.id);
    if (checked == nullptr) {
        checked = &unbound;
    }
    engine::Response response =
        reserve_sensing(gui, widget_gui_id("checkbox", checkbox.id), rect_of(gui, checkbox), sense);
    if (area_shows(gui, response.rect)) {
        // The flip comes before the painting so that the new state shows in the same frame, and
        // the response is marked changed before it is stored for the window.
        if (response.clicked) {
            *checked = !*checked;
            response.mark_changed();
        }
        paint_sprite(gui, *checked ? checkbox.sprite_checked : checkbox.sprite_unchecked, response.rect.min);
    }
    bindings.set_response(checkbox.id, response);
}

// An image senses hovering only, and its response is stored even when nothing of it is painted.
void draw_widget(const Image& image, engine::GuiContext& gui, DataBindings& bindings) {
    if (!bindings.get_visible(image.id)) {
        return;
    }
    const engine::Response response = reserve_hover(gui, widget_gui_id("image", image.id), rect_of(gui, image));
    if (area_shows(gui, response.rect)) {
        paint_sprite(gui, image.sprite, response.rect.min);
    }
    bindings.set_response(image.id, response);
}

// A skill has no id field of its own: visibility, GUI id and response all use the sum of index and
// level, so index 100 at level 3 is bound as 103.
void draw_widget(const Skill& skill, engine::GuiContext& gui, DataBindings& bindings) {
    const std::int32_t id = static_cast<std::int32_t>(skill.index + skill.level); // wraps in 32 bits
    // The icon must be tested before its size is read below. A skill without a shown icon reserves
    // nothing and stores no response.
    if (!bindings.get_visible(id) || !skill.icon || !skill.icon->shown) {
        return;
    }
    // The skill's place comes from its offsets alone, hence the zero position, and its size from
    // the icon.
    const engine::Rect rect =
        widget_rect(gui, 0.0f, 0.0f, skill.offset_x, skill.offset_y, skill.icon->size.x, skill.icon->size.y);
    const engine::Response response = reserve_hover(gui, widget_gui_id("skill", id), rect);
    if (area_shows(gui, rect)) {
        engine::Painter(gui).image(skill.icon->texture_id, rect, engine::UvRect{});
    }
    bindings.set_response(id, response);
}

} // namespace vosk_client
