/*
 * Draws the window anew on each call, so a caller keeps it up by calling every frame and closes it
 * by no longer calling.
 */
#include "src/systems/login/status_window.hpp"

#include <imgui.h>

namespace vosk_client {

void show_status_window(engine::GuiContext& gui, const char* title, const char* label) {
    if (!gui.in_frame()) {
        return;
    }
    gui.activate();
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // The pivot of one half puts the window's centre, not its corner, on the point: (960, 540) on
    // a 1920 by 1080 display. Setting it every frame keeps it centred as the label changes its
    // size.
    ImGui::SetNextWindowPos(ImVec2(screen.x * 0.5f, screen.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    if (ImGui::Begin(title, nullptr,
                     ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize |
                         ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings)) {
        ImGui::TextUnformatted(label);
    }
    // ImGui requires `End` even when `Begin` returned false, so it stays outside the branch.
    ImGui::End();
}

} // namespace vosk_client
