// The child areas of panes and tabbed panes.

#include "engine/gui/gui_area.hpp"
#include "src/ui/widgets/data_bindings.hpp"
#include "src/ui/widgets/draw_widget.hpp"
#include "src/ui/widgets/widget_area.hpp"

namespace vosk_client {

namespace {

// The tab button a tab recorded at loading, if it is one.
const TabButton* recorded_tab_button(const Tab& tab) {
    // The recorded index is checked against the widget list before it is used, so a tab without a
    // valid one simply has no button.
    if (!tab.button_index || *tab.button_index >= tab.widgets.size()) {
        return nullptr;
    }
    return tab.widgets[*tab.button_index].as<TabButton>();
}

} // namespace

// Draws the pane's widgets in a child area, then passes the rectangle they used to the enclosing
// area. The pane's own visibility is not tested here.
void draw_pane_children(const Pane& pane, engine::GuiContext& gui, DataBindings& bindings) {
    const engine::Rect rect = widget_rect(gui, pane.x, pane.y, pane.offset_x, pane.offset_y, pane.width, pane.height);
    const WidgetGuiId id = widget_gui_id("pane", pane.id);
    const engine::Rect used = child_area(gui, id, rect, [&] { draw_widget(pane.widgets, gui, bindings); });
    (void)allocate_used(gui, id, used);
}

void draw_current_tab(const TabbedPane& tabbed_pane, engine::GuiContext& gui, DataBindings& bindings) {
    const engine::Vec2 top_left = engine::area_origin(gui) + engine::Vec2{tabbed_pane.x, tabbed_pane.y};
    // The area runs from the pane's position to the furthest point used so far in the enclosing
    // area.
    const engine::Rect rect{top_left, engine::area_used_max(gui)};
    const std::int32_t* bound = bindings.get_tab(tabbed_pane.id);
    // An unbound pane shows its first tab, so it must have at least one. The value is copied: a
    // tab button clicked during the loops below changes the binding, but both loops keep to the
    // same tab.
    const std::int32_t current = bound != nullptr ? *bound : tabbed_pane.tabs.front().id;
    const WidgetGuiId id = widget_gui_id("tabbed_pane", tabbed_pane.id);
    const engine::Rect used = child_area(gui, id, rect, [&] {
        for (const Tab& tab : tabbed_pane.tabs) {
            if (tab.id == current) {
                draw_widget(tab.widgets, gui, bindings);
            }
        }
        // The current tab's button was already drawn among its widgets, so it is left out here.
        // With tabs 1, 2 and 3 and 2 current, tab 2 is drawn whole, then the buttons of 1 and 3.
        for (const Tab& tab : tabbed_pane.tabs) {
            if (const TabButton* button = recorded_tab_button(tab); tab.id != current && button != nullptr) {
                draw_widget(*button, gui, bindings);
            }
        }
    });
    (void)allocate_used(gui, id, used);
}

} // namespace vosk_client
