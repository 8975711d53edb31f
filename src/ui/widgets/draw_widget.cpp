#include "src/ui/widgets/draw_widget.hpp"

#include "src/ui/widgets/data_bindings.hpp"

namespace vosk_client {

namespace {

struct DrawDispatch {
    engine::GuiContext& gui;
    DataBindings& bindings;

    void operator()(const Caption& /*caption*/) const {}
    void operator()(const RadioBox& /*radio_box*/) const {}
    void operator()(const Unknown& /*unknown*/) const {}
    void operator()(const Pane& pane) const {
        if (bindings.get_visible(pane.id)) {
            draw_pane_children(pane, gui, bindings);
        }
    }
    void operator()(const TabbedPane& tabbed_pane) const {
        if (bindings.get_visible(tabbed_pane.id) && !tabbed_pane.tabs.empty()) {
            draw_current_tab(tabbed_pane, gui, bindings);
        }
    }
    template <class Kind>
    void operator()(const Kind& record) const {
        draw_widget(record, gui, bindings);
    }
};

} // namespace

void Widget::draw_widget(engine::GuiContext& gui, DataBindings& bindings) const {
    std::visit(DrawDispatch{gui, bindings}, kind);
}

void draw_widget(const WidgetList& widgets, engine::GuiContext& gui, DataBindings& bindings) {
    for (const Widget& widget : widgets) {
        widget.draw_widget(gui, bindings);
    }
}

} // namespace vosk_client
