/*
 * Pushes one text colour and two style variables on ImGui's stacks in the constructor and pops the
 * same number in the destructor, activating the same GUI first each time.
 */
#include "src/ui/widgets/dialog_style.hpp"

#include <imgui.h>

#include "engine/gui/gui_context.hpp"

namespace vosk_client {

DialogStyle::DialogStyle(engine::GuiContext& gui, engine::Color32 text) : gui_(&gui) {
    gui.activate();
    ImGui::PushStyleColor(ImGuiCol_Text, text.packed());
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
}

DialogStyle::~DialogStyle() {
    gui_->activate();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();
}

} // namespace vosk_client
