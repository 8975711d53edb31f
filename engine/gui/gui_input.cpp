/*
 * Scans and edits one frame's event list: a shortcut takes its press out of `events`, and later
 * queries read what is left, so the order of calls decides who sees a press.
 */
#include "engine/gui/gui_input.hpp"

#include <algorithm>

namespace engine {

bool GuiInput::consume_key(const GuiModifiers& modifiers, GuiKey key) {
    auto it = std::find_if(events.begin(), events.end(), [&](const GuiEvent& e) {
        const auto* k = std::get_if<GuiKeyEvent>(&e);
        // A key event without a GUI key holds nullopt, which is unequal to a GuiKey, so it can't
        // match.
        return k != nullptr && k->pressed && k->key == key && k->modifiers.matches(modifiers);
    });
    if (it == events.end()) {
        return false;
    }
    events.erase(it);
    return true;
}

bool GuiInput::key_pressed(GuiKey key) const {
    return std::any_of(events.begin(), events.end(), [&](const GuiEvent& e) {
        const auto* k = std::get_if<GuiKeyEvent>(&e);
        return k != nullptr && k->pressed && k->key == key;
    });
}

Vec2 GuiInput::scroll_delta() const {
    Vec2 sum{0.0f};
    for (const GuiEvent& e : events) {
        if (const auto* s = std::get_if<GuiScroll>(&e)) {
            sum += s->delta;
        }
    }
    return sum;
}

} // namespace engine
