/*
 * Places widgets and text labels at positions given relative to the origin of the current GUI
 * area. A plain string first becomes a layout job in the current style; the job gives the label's
 * id and is then laid out, painted and reserved for hovering. Labels at a point go through the
 * general widget placement, which puts ImGui's cursor back afterwards, while labels in a rectangle
 * are wrapped and centred without moving the cursor themselves. The overload taking a layout job
 * does not activate the GUI, so its caller must have done so.
 */
#include "src/ui/widgets/draw_text.hpp"

#include <string>
#include <utility>

#include <imgui.h>
#include <imgui_internal.h>

#include "engine/gui/gui_area.hpp"
#include "engine/gui/gui_context.hpp"

namespace vosk_client {

namespace {

// The GUI style's text look, for plain strings.
engine::LayoutJob plain_text(std::string_view text) {
    const ImU32 colour = ImGui::GetColorU32(ImGuiCol_Text);
    engine::TextFormat format;
    format.size = ImGui::GetFontSize();
    // The packed colour is read with red in the lowest byte and alpha in the highest: 0xFF0000FF
    // gives red 255, green 0, blue 0 and alpha 255.
    format.color = engine::Color32{
        static_cast<std::uint8_t>(colour & 0xFF), static_cast<std::uint8_t>((colour >> 8) & 0xFF),
        static_cast<std::uint8_t>((colour >> 16) & 0xFF), static_cast<std::uint8_t>((colour >> 24) & 0xFF)};
    engine::LayoutJob job;
    job.append(std::string(text), format);
    return job;
}

// The id is made from the text of all sections, so a label whose text changes gets another id.
std::string label_id(const engine::LayoutJob& job) {
    std::string id = "##label";
    for (const engine::LayoutSection& section : job.sections) {
        id += section.text;
    }
    return id;
}

// Paints a laid-out label at `pos` and reserves its rectangle for hovering.
engine::Response paint_label(engine::GuiContext& gui, const engine::Galley& galley, engine::Vec2 pos,
                             const engine::Rect& rect, const std::string& id) {
    engine::paint_galley(gui, galley, pos);
    return engine::reserve(gui, id, rect, engine::Sense::Hover);
}

} // namespace

// The group makes whatever the callback submits a single item to the surrounding layout; the
// response returned is the callback's own.
engine::Response DrawText::add_at(engine::GuiContext& gui, engine::Vec2 position, const AddWidget& widget) {
    gui.activate();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const engine::Vec2 target = engine::area_origin(gui) + position;
    const ImVec2 saved_cursor = window->DC.CursorPos;
    window->DC.CursorPos = ImVec2(target.x, target.y);
    ImGui::BeginGroup();
    engine::Response response = widget(gui);
    ImGui::EndGroup();
    // EndGroup moves the cursor itself, so the saved position must be put back after it.
    window->DC.CursorPos = saved_cursor;
    return response;
}

engine::Response DrawText::add_label_at(engine::GuiContext& gui, engine::Vec2 position, std::string_view text) {
    return add_at(gui, position, [text](engine::GuiContext& g) {
        engine::LayoutJob job = plain_text(text);
        // The id has to be taken before the job is moved into the layout call.
        const std::string id = label_id(job);
        const engine::Galley galley = engine::layout_text(g, std::move(job));
        const ImVec2 cursor = ImGui::GetCursorScreenPos();
        const engine::Vec2 pos{cursor.x, cursor.y};
        return paint_label(g, galley, pos, engine::Rect::from_min_size(pos, galley.size), id);
    });
}

engine::Response DrawText::add_label_in(engine::GuiContext& gui, const engine::Rect& rect, std::string_view text) {
    // Must come before plain_text, which reads the colour and font size of the active GUI.
    gui.activate();
    return add_label_in(gui, rect, plain_text(text));
}

// Wraps the text at the rectangle's width and centres it both ways. The whole rectangle senses
// hovering, not just the text.
engine::Response DrawText::add_label_in(engine::GuiContext& gui, const engine::Rect& rect, engine::LayoutJob text) {
    const engine::Vec2 origin = engine::area_origin(gui);
    const engine::Rect target{rect.min + origin, rect.max + origin};
    const std::string id = label_id(text);
    text.wrap_width = target.width();
    engine::Galley galley = engine::layout_text(gui, std::move(text));
    centre_rows(galley, target.width());
    // Text 12 high in a rectangle 20 high starts 4 down; text 16 high in one 10 high starts 3
    // above it and overhangs equally at both ends.
    const engine::Vec2 pos{target.min.x, target.min.y + (target.height() - galley.size.y) * 0.5f};
    return paint_label(gui, galley, pos, target, id);
}

// Each row is shifted by its own spare width: a row 60 wide in a width of 100 moves right by 20.
// Only glyph positions change; the widths of the rows and the galley's size stay as laid out.
void DrawText::centre_rows(engine::Galley& galley, float width) {
    for (engine::LaidRow& row : galley.rows) {
        const float shift = (width - row.width) * 0.5f;
        for (engine::LaidGlyph& glyph : row.glyphs) {
            glyph.pos.x += shift;
        }
    }
}

} // namespace vosk_client
