/*
 * Registers a rectangle as an ImGui item of the current window and reports how the pointer acts on
 * it, and shows a tooltip for a response that is hovered. `reserve` lets ImGui's button logic
 * settle hovering and holding, then sorts the outcome into clicks and drags according to `sense`.
 */
#include "engine/gui/response.hpp"

#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "engine/gui/gui_area.hpp"

namespace engine {

Response reserve(GuiContext& gui, std::string_view id, const Rect& rect, Sense sense) {
    gui.activate();
    ImGuiContext& g = *gui.imgui();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    Response r;
    r.rect = rect;
    r.sense = sense;
    const ImRect bb(ImVec2(rect.min.x, rect.min.y), ImVec2(rect.max.x, rect.max.y));
    // Grows the window's content extent even when the item is clipped below, so scrolling and
    // auto-sizing still count it.
    window->DC.CursorMaxPos = ImMax(window->DC.CursorMaxPos, bb.Max);
    const ImGuiID item = window->GetID(id.data(), id.data() + id.size());
    // False when the item is clipped away; the response then keeps its rectangle and sense, with
    // the other fields at their defaults.
    if (!ImGui::ItemAdd(bb, item)) {
        return r;
    }
    if (sense == Sense::Hover) {
        r.hovered = ImGui::ItemHoverable(bb, item);
        return r;
    }
    // Read before ButtonBehavior, which clears the active id on release; `drag_released` needs the
    // earlier value.
    const bool was_active = g.ActiveId == item;
    bool hovered = false;
    bool held = false;
    const ImGuiButtonFlags flags =
        ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight | ImGuiButtonFlags_MouseButtonMiddle;
    const bool pressed = ImGui::ButtonBehavior(bb, item, &hovered, &held, flags);
    const ImGuiIO& io = g.IO;
    // Squared to compare with ImGui's squared distance: a threshold of 6 becomes 36.
    const float threshold = io.MouseDragThreshold * io.MouseDragThreshold;
    const bool moved_far = io.MouseDragMaxDistanceSqr[0] >= threshold;
    const bool drags = senses(sense, Sense::Drag);
    r.hovered = hovered;
    r.pointer_down_on = held;
    r.dragged = drags && held && io.MouseDown[0] && moved_far;
    r.drag_released = drags && was_active && !held && io.MouseReleased[0] && moved_far;
    if (senses(sense, Sense::Click)) {
        // An item that senses both treats a press that moved past the threshold as a drag, so its
        // release isn't also a click.
        r.clicked = pressed && io.MouseReleased[0] && !(drags && moved_far);
        r.secondary_clicked = pressed && io.MouseReleased[1];
        r.middle_clicked = pressed && io.MouseReleased[2];
        r.double_clicked = hovered && io.MouseDoubleClicked[0];
    }
    if (held || pressed) {
        r.interact_pointer_pos = Vec2{io.MousePos.x, io.MousePos.y};
    }
    r.has_focus = g.ActiveId == item;
    return r;
}

void show_hover_text(GuiContext& gui, const Response& response, std::string_view text) {
    if (!response.hovered) {
        return;
    }
    // Without a pointer position the tooltip hangs from the item's bottom right corner: (100, 50)
    // gives (116, 66).
    const Vec2 at = gui.pointer_position().value_or(response.rect.max) + Vec2{16.0f, 16.0f};
    AreaOptions o;
    o.id = "__tooltip";
    o.layer = GuiLayer::Tooltip;
    o.fixed_pos = at;
    o.interactable = false;
    o.auto_resize = true;
    o.frame = true;
    begin_area(gui, o);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    end_area(gui);
}

} // namespace engine
