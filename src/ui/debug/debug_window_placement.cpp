/*
 * Turns a named place into a position and pivot for the next ImGui window, worked out from the
 * current display size. The pivot is the point of the window that lands on the position, so the
 * window's own size need not be known.
 */
#include "src/ui/debug/debug_window_placement.hpp"

#include <imgui.h>

namespace vosk_client {

namespace {

// The gap between a window and the display's edge or the menu bar.
constexpr float debug_window_margin = 8.0f;

} // namespace

void place_debug_window(DebugWindowPlace place, std::optional<engine::Vec2> size) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const bool right = place == DebugWindowPlace::TopRight || place == DebugWindowPlace::MiddleRight;
    const bool centre = place == DebugWindowPlace::TopCentre || place == DebugWindowPlace::BottomCentre;
    const bool bottom = place == DebugWindowPlace::BottomLeft || place == DebugWindowPlace::BottomCentre;
    // The menu bar is one frame high.
    const float top =
        place == DebugWindowPlace::MiddleRight ? display.y * 0.5f : ImGui::GetFrameHeight() + debug_window_margin;
    const float x = centre ? display.x * 0.5f : right ? display.x - debug_window_margin : debug_window_margin;
    // On a display 1280 wide, a right-hand window gets x 1272 and pivot 1, which puts its right
    // edge 8 from the display's edge whatever its width.
    const ImVec2 pivot(centre ? 0.5f : right ? 1.0f : 0.0f, bottom ? 1.0f : 0.0f);
    ImGui::SetNextWindowPos(ImVec2(x, bottom ? display.y - debug_window_margin : top), ImGuiCond_FirstUseEver, pivot);
    if (size) {
        ImGui::SetNextWindowSize(ImVec2(size->x, size->y), ImGuiCond_FirstUseEver);
    }
}

} // namespace vosk_client
