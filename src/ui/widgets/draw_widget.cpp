/*
 * Routes each widget record to the drawing for its kind, and tests the visibility of panes and
 * tabbed panes here, before their own drawing is called.
 */
#include "src/ui/widgets/draw_widget.hpp"

#include "src/ui/widgets/data_bindings.hpp"
#include "vosk-core/src/overloaded.hpp"

namespace vosk_client {

void Widget::draw_widget(engine::GuiContext& gui, DataBindings& bindings) const {
    // Overload resolution prefers a lambda that names the kind to the generic last one. A kind
    // added to the variant needs a lambda here or a draw_widget overload of its own, or this does
    // not compile.
    std::visit(vosk_core::Overloaded{
                   [](const Caption& /*caption*/) {},
                   [](const RadioBox& /*radio_box*/) {},
                   [](const Unknown& /*unknown*/) {},
                   [&](const Pane& pane) {
                       if (bindings.get_visible(pane.id)) {
                           draw_pane_children(pane, gui, bindings);
                       }
                   },
                   [&](const TabbedPane& tabbed_pane) {
                       if (bindings.get_visible(tabbed_pane.id) && !tabbed_pane.tabs.empty()) {
                           draw_current_tab(tabbed_pane, gui, bindings);
                       }
                   },
                   [&](const auto& record) { vosk_client::draw_widget(record, gui, bindings); },
               },
               kind);
}

void draw_widget(const WidgetList& widgets, engine::GuiContext& gui, DataBindings& bindings) {
    for (const Widget& widget : widgets) {
        widget.draw_widget(gui, bindings);
    }
}

} // namespace vosk_client
