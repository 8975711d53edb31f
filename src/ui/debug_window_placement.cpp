#include "src/ui/debug_window_placement.hpp"

#include <imgui.h>

namespace vosk_client {

namespace {

// The gap between a window and the display's edge or the menu bar.
constexpr float debug_window_margin = 8.0f;

} // namespace

void place_debug_window(DebugWindowCorner corner, std::optional<engine::Vec2> size) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const bool right = corner == DebugWindowCorner::TopRight || corner == DebugWindowCorner::BottomRight;
    const bool bottom = corner == DebugWindowCorner::BottomLeft || corner == DebugWindowCorner::BottomRight;
    // The menu bar is one frame high.
    const float top = ImGui::GetFrameHeight() + debug_window_margin;
    const ImVec2 position(right ? display.x - debug_window_margin : debug_window_margin,
                          bottom ? display.y - debug_window_margin : top);
    ImGui::SetNextWindowPos(position, ImGuiCond_FirstUseEver, ImVec2(right ? 1.0f : 0.0f, bottom ? 1.0f : 0.0f));
    if (size) {
        ImGui::SetNextWindowSize(ImVec2(size->x, size->y), ImGuiCond_FirstUseEver);
    }
}

} // namespace vosk_client
