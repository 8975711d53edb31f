/*
 * Runs one recursive search for both public lookups; the pointer they return points into the
 * caller's tree and dangles once the vector holding that widget reallocates.
 */
#include "src/ui/widgets/get_widget.hpp"

namespace vosk_client {

namespace {

// One walk for both constnesses: W is Widget or const Widget.
template <class W, class List>
W* find(List& widgets, std::int32_t id) noexcept {
    for (W& widget : widgets) {
        // An empty optional never equals a number, so a widget without an id cannot match whatever
        // is asked for.
        if (widget.id() == id) {
            return &widget;
        }
        W* found = nullptr;
        if (auto* pane = widget.template as<Pane>()) {
            found = find<W>(pane->widgets, id);
        } else if (auto* skill = widget.template as<Skill>()) {
            found = find<W>(skill->widgets, id);
        } else if (auto* tabbed = widget.template as<TabbedPane>()) {
            for (auto& tab : tabbed->tabs) {
                // Without the break, a later tab with no match would overwrite the hit with null.
                if ((found = find<W>(tab.widgets, id)) != nullptr) {
                    break;
                }
            }
        }
        if (found != nullptr) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

const Widget* get_widget(const WidgetList& widgets, std::int32_t id) noexcept {
    return find<const Widget>(widgets, id);
}

Widget* get_widget_mut(WidgetList& widgets, std::int32_t id) noexcept {
    return find<Widget>(widgets, id);
}

} // namespace vosk_client
