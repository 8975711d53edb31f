/*
 * Colours one-line labels and hands them to `DrawText`: one function through a layout job with its
 * own font and size, the other through ImGui's style stack.
 */
#include "src/ui/hud/hud_text.hpp"

#include <string>

#include <imgui.h>

#include "engine/gui/text_layout.hpp"
#include "src/ui/widgets/draw_text.hpp"

namespace vosk_client {

void hud_label_in(engine::GuiContext& gui, const engine::Rect& rect, std::string_view text, engine::Color32 color,
                  const engine::FontFamily& family, float size) {
    // Comes first because `GetFontSize` reads ImGui's current context.
    gui.activate();
    engine::LayoutJob job;
    job.append(std::string(text), engine::TextFormat{family, size > 0.0f ? size : ImGui::GetFontSize(), color, false});
    (void)DrawText::add_label_in(gui, rect, std::move(job));
}

engine::Response hud_label_at(engine::GuiContext& gui, engine::Vec2 position, std::string_view text,
                              engine::Color32 color) {
    gui.activate();
    // Pushed for this one label; each push needs its pop.
    ImGui::PushStyleColor(ImGuiCol_Text, color.packed());
    const engine::Response response = DrawText::add_label_at(gui, position, text);
    ImGui::PopStyleColor();
    return response;
}

} // namespace vosk_client
