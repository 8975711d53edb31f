/*
 * Wraps ImGui windows as areas that are described by one options struct and known by a stable id.
 * begin_area turns the options into placement calls, flags and style, opens the window and records
 * its layer in the GuiContext, which sorts windows by layer when the frame ends. The other
 * functions look up a window by id or measure the current one. Each function activates the context
 * first, since ImGui works on one global current context.
 */
#include "engine/gui/gui_area.hpp"

#include <imgui.h>
#include <imgui_internal.h>

namespace engine {

namespace {

// ImGui windows have most features on by default, so an option that is off adds a flag that
// removes something. Settings are never saved, which leaves placement to the options and the
// running session.
ImGuiWindowFlags flags_of(const AreaOptions& o) {
    ImGuiWindowFlags f = ImGuiWindowFlags_NoSavedSettings;
    if (!o.title_bar) {
        f |= ImGuiWindowFlags_NoTitleBar;
    }
    if (!o.frame) {
        f |= ImGuiWindowFlags_NoBackground;
    }
    if (!o.resizable) {
        f |= ImGuiWindowFlags_NoResize;
    }
    // A fixed position is set again in each frame, so dragging such a window could have no lasting
    // effect.
    if (!o.movable || o.fixed_pos) {
        f |= ImGuiWindowFlags_NoMove;
    }
    if (!o.collapsible) {
        f |= ImGuiWindowFlags_NoCollapse;
    }
    if (!o.scroll) {
        f |= ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
    }
    if (!o.interactable) {
        f |= ImGuiWindowFlags_NoInputs;
    }
    if (o.auto_resize) {
        f |= ImGuiWindowFlags_AlwaysAutoResize;
    }
    // A click on a background area would otherwise raise it above its neighbours.
    if (o.layer == GuiLayer::Background) {
        f |= ImGuiWindowFlags_NoBringToFrontOnFocus;
    }
    // Keeps a tooltip that pops up from taking the focus away from the window in use.
    if (o.layer == GuiLayer::Tooltip) {
        f |= ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    }
    return f;
}

} // namespace

// The SetNextWindow calls apply to the next Begin, so nothing may open a window between them and
// it. end_area is due even when this returns false.
bool begin_area(GuiContext& gui, const AreaOptions& o) {
    gui.activate();
    const ImVec2 pivot(o.pivot.x, o.pivot.y);
    if (o.fixed_pos) {
        // The pivot picks the point of the window that lands on the position: a 200 x 100 window
        // with pivot (0.5, 0.5) at (400, 300) has its corner at (300, 250).
        ImGui::SetNextWindowPos(ImVec2(o.fixed_pos->x, o.fixed_pos->y), ImGuiCond_Always, pivot);
    } else if (o.default_pos) {
        // Applied whenever the window appears after being hidden; while it stays shown, the user's
        // dragging is kept.
        ImGui::SetNextWindowPos(ImVec2(o.default_pos->x, o.default_pos->y), ImGuiCond_Appearing, pivot);
    }
    if (o.fixed_size) {
        ImGui::SetNextWindowSize(ImVec2(o.fixed_size->x, o.fixed_size->y), ImGuiCond_Always);
    } else if (o.default_size) {
        ImGui::SetNextWindowSize(ImVec2(o.default_size->x, o.default_size->y), ImGuiCond_Appearing);
    }
    const std::string& shown = o.title.empty() ? o.id : o.title;
    // ImGui derives the id from "###" onwards, so "Chest###inv" and "Bag###inv" are the same
    // window with different titles.
    const std::string name = shown + "###" + o.id;
    if (!o.frame) {
        ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    }
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, o.frame ? ImGui::GetStyle().WindowPadding : ImVec2(0, 0));
    const bool visible = ImGui::Begin(name.c_str(), o.open, flags_of(o));
    // Begin has already read the border and padding, so they are popped now and don't reach child
    // windows. The count must match the pushes: one with a frame, two without.
    ImGui::PopStyleVar(o.frame ? 1 : 2);
    // Needs Begin to have made the window current, and has to be repeated in each frame because
    // begin_frame clears the layers.
    gui.set_current_window_layer(o.layer);
    return visible;
}

void end_area(GuiContext& gui) {
    gui.activate();
    ImGui::End();
}

// An area's window is known by what follows "###" in its name, its id, whatever its title.
std::optional<AreaPlace> area_place(GuiContext& gui, std::string_view id) {
    gui.activate();
    const ImGuiWindow* window = ImGui::FindWindowByName(("###" + std::string(id)).c_str());
    // ImGui creates a window at its first Begin, so an area not yet begun has no place.
    if (window == nullptr) {
        return std::nullopt;
    }
    return AreaPlace{Vec2{window->Pos.x, window->Pos.y}, window->WasActive};
}

void move_area(GuiContext& gui, std::string_view id, Vec2 position) {
    gui.activate();
    // Does nothing if the window doesn't exist yet. An area with a fixed position overrides this
    // at its next begin_area.
    ImGui::SetWindowPos(("###" + std::string(id)).c_str(), ImVec2(position.x, position.y));
}

// Title bar and frame stay off by default, so the caller draws the tooltip's background itself.
bool begin_tooltip_area(GuiContext& gui, std::string_view id, Vec2 position) {
    AreaOptions o;
    o.id = std::string(id);
    o.layer = GuiLayer::Tooltip;
    o.fixed_pos = position;
    o.interactable = false;
    o.auto_resize = true;
    return begin_area(gui, o);
}

Vec2 area_origin(GuiContext& gui) {
    gui.activate();
    const ImGuiWindow* w = ImGui::GetCurrentWindowRead();
    // Screen coordinates, just as the maximum below, so the difference of the two is the size used
    // so far.
    return Vec2{w->DC.CursorStartPos.x, w->DC.CursorStartPos.y};
}

// The value grows as items are laid out, so it is complete after the last one and before end_area.
Vec2 area_used_max(GuiContext& gui) {
    gui.activate();
    const ImGuiWindow* w = ImGui::GetCurrentWindowRead();
    return Vec2{w->DC.CursorMaxPos.x, w->DC.CursorMaxPos.y};
}

} // namespace engine
