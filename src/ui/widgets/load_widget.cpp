/*
 * Fills in the runtime fields of a widget tree from the UI resources. A list hands each widget to
 * Widget::load_widget, which visits its record and calls the overload for that kind; the overloads
 * for containers call the list version again, so the walk goes down through the whole tree. The
 * tabbed pane does one step more and links its tab buttons.
 */
#include "src/ui/widgets/load_widget.hpp"

#include "src/resources/ui_resources.hpp"

namespace vosk_client {

namespace {

// Assigns even when nothing was found, so a sprite from an earlier load does not outlive a name
// that no longer resolves.
void resolve(std::optional<UiSprite>& sprite, const UiResources& ui, std::int32_t module_id, const std::string& name) {
    sprite = ui.get_sprite(module_id, name);
}

} // namespace

// Widgets that show no sprite and hold no other widgets have nothing to load.
template <class Kind>
void load_widget(Kind& /*widget*/, const UiResources& /*ui*/) {}

void Widget::load_widget(const UiResources& ui) {
    // The qualified name is needed because the member function hides the free ones. It finds the
    // overloads declared above this point, so one missing from the header would not be seen here,
    // and its kind would fall to the empty template without an error.
    std::visit([&ui](auto& record) { vosk_client::load_widget(record, ui); }, kind);
}

void load_widget(WidgetList& widgets, const UiResources& ui) {
    for (Widget& widget : widgets) {
        widget.load_widget(ui);
    }
}

void load_widget(Button& button, const UiResources& ui) {
    resolve(button.sprite_normal, ui, button.module_id, button.normal_gid);
    resolve(button.sprite_over, ui, button.module_id, button.over_gid);
    resolve(button.sprite_down, ui, button.module_id, button.down_gid);
    resolve(button.sprite_blink, ui, button.module_id, button.blink_gid);
    resolve(button.sprite_disable, ui, button.module_id, button.disable_gid);
}

void load_widget(Checkbox& checkbox, const UiResources& ui) {
    resolve(checkbox.sprite_checked, ui, checkbox.module_id, checkbox.check_gid);
    resolve(checkbox.sprite_unchecked, ui, checkbox.module_id, checkbox.uncheck_gid);
}

void load_widget(Gauge& gauge, const UiResources& ui) {
    resolve(gauge.sprite_foreground, ui, gauge.module_id, gauge.gid);
    resolve(gauge.sprite_background, ui, gauge.module_id, gauge.bg_gid);
}

void load_widget(Image& image, const UiResources& ui) {
    resolve(image.sprite, ui, image.module_id, image.gid);
}

void load_widget(RadioButton& radio_button, const UiResources& ui) {
    resolve(radio_button.sprite_normal, ui, radio_button.module_id, radio_button.normal_gid);
    resolve(radio_button.sprite_over, ui, radio_button.module_id, radio_button.over_gid);
    resolve(radio_button.sprite_down, ui, radio_button.module_id, radio_button.down_gid);
}

void load_widget(TabButton& tab_button, const UiResources& ui) {
    resolve(tab_button.sprite_normal, ui, tab_button.module_id, tab_button.normal_gid);
    resolve(tab_button.sprite_over, ui, tab_button.module_id, tab_button.over_gid);
    resolve(tab_button.sprite_down, ui, tab_button.module_id, tab_button.down_gid);
}

void load_widget(Scrollbar& scrollbar, const UiResources& ui) {
    // The bar has no sprites of its own; those of its box are loaded if the layout gave it one.
    if (Scrollbox* box = scrollbar.scroll_box ? &*scrollbar.scroll_box : nullptr) {
        resolve(box->sprite, ui, box->module_id, box->gid);
        resolve(box->sprite_blink, ui, box->module_id, box->blink_gid);
    }
}

void load_widget(Pane& pane, const UiResources& ui) {
    load_widget(pane.widgets, ui);
}

void load_widget(Skill& skill, const UiResources& ui) {
    load_widget(skill.widgets, ui);
}

void load_widget(Tab& tab, const UiResources& ui) {
    load_widget(tab.widgets, ui);
}

// Tab buttons nested deeper than the tab's own list are loaded but not linked.
void load_widget(TabbedPane& tabbed_pane, const UiResources& ui) {
    for (Tab& tab : tabbed_pane.tabs) {
        load_widget(tab, ui);
        // Walks by index because the position itself is stored. In a tab with id 3 inside pane 40,
        // holding an image and then a tab button, the button gets tab_id 3 and tabbed_pane_id 40,
        // and button_index becomes 1. With several buttons the last one sets button_index.
        // Inserting or removing widgets after loading makes the stored position stale.
        for (std::size_t i = 0; i < tab.widgets.size(); ++i) {
            if (TabButton* button = tab.widgets[i].as<TabButton>()) {
                button->tab_id = tab.id;
                button->tabbed_pane_id = tabbed_pane.id;
                tab.button_index = i;
            }
        }
    }
}

} // namespace vosk_client
