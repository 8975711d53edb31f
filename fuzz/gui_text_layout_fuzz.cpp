// GUI text layout over arbitrary bytes (received chat lines, names): the first bytes choose the
// wrap width, the row limit and breaking anywhere; the rest is the text, split into two sections.
// The same text as one line is measured both with and without a galley, which must agree, and
// painted by the galley-free line painter and by ImGui's own, alone and on a filled box, which must
// draw the same vertices and indices; and a fan, a box and the line through one paint batch as the
// three painted one by one.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include <imgui.h>

#include "engine/gui/painter.hpp"
#include "engine/gui/text_layout.hpp"
#include "fuzz/fuzz_target.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::GuiContext gui; // one ImGui context with built fonts for every input
    if (size < 3) {
        return 0;
    }
    engine::LayoutJob job;
    job.wrap_width = data[0] == 255 ? std::numeric_limits<float>::infinity() : static_cast<float>(data[0]) * 2.0f;
    job.max_rows = data[1] % 8 == 0 ? std::numeric_limits<std::size_t>::max() : data[1] % 8;
    job.break_anywhere = (data[2] & 1) != 0;
    const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
    const std::size_t half = text.size() / 2;
    job.append(text.substr(0, half), engine::TextFormat{});
    job.append(text.substr(half), engine::TextFormat{engine::FontFamily::monospace(), 9.0f, {}, true});
    const engine::Galley galley = engine::layout_text(gui, std::move(job));
    if (!(galley.size.x >= 0.0f) || !(galley.size.y >= 0.0f)) {
        std::abort();
    }
    for (char32_t c : engine::decode_utf8(text)) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            std::abort();
        }
    }
    // The galley-free measure of one line against the layout of the same line.
    std::string line = text;
    std::erase(line, '\n');
    const engine::TextFormat format{engine::FontFamily::monospace(), 9.0f + static_cast<float>(data[2] % 8), {}, false};
    engine::LayoutJob one;
    one.append(line, format);
    if (!(engine::line_size(gui, line, format) == engine::layout_text(gui, std::move(one)).size)) {
        std::abort();
    }
    // Anywhere in and around a small window, so that the clip rectangle cuts it on every side.
    const engine::Vec2 at{static_cast<float>(data[0]) - 100.5f, static_cast<float>(data[1]) * 0.75f - 60.25f};
    gui.begin_frame(engine::GuiFrameInput{engine::Vec2{200.0f, 100.0f}, 1.0f / 60.0f, {}});
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(120, 80));
    ImGui::Begin("fuzz");
    ImDrawList* list = ImGui::GetWindowDrawList();
    const auto drawn_by = [&](const auto& paint) {
        const int vertices = list->VtxBuffer.Size;
        const int indices = list->IdxBuffer.Size;
        const unsigned first = list->_VtxCurrentIdx;
        const unsigned elements = list->CmdBuffer.back().ElemCount;
        paint();
        std::vector<std::uint8_t> out(
            reinterpret_cast<const std::uint8_t*>(list->VtxBuffer.Data + vertices),
            reinterpret_cast<const std::uint8_t*>(list->VtxBuffer.Data + list->VtxBuffer.Size));
        for (int i = indices; i < list->IdxBuffer.Size; ++i) {
            const unsigned index = list->IdxBuffer[i] - first;
            out.insert(out.end(), reinterpret_cast<const std::uint8_t*>(&index),
                       reinterpret_cast<const std::uint8_t*>(&index) + sizeof index);
        }
        const unsigned added = list->CmdBuffer.back().ElemCount - elements;
        out.insert(out.end(), reinterpret_cast<const std::uint8_t*>(&added),
                   reinterpret_cast<const std::uint8_t*>(&added) + sizeof added);
        return out;
    };
    const auto by_line = drawn_by([&] { engine::paint_line(gui, line, format, at); });
    const auto by_imgui = drawn_by([&] {
        list->AddText(gui.font(format.family), format.size, ImVec2(at.x, at.y), format.color.packed(), line.data(),
                      line.data() + line.size());
    });
    // On a box, against ImGui's box and then the line.
    const engine::Rect box{at - engine::Vec2{2.0f, 1.0f}, at + engine::Vec2{static_cast<float>(data[2]), 14.0f}};
    const engine::Color32 fill{50, 50, 50, static_cast<std::uint8_t>(data[1] & 0x80 ? 200 : 0)};
    const engine::AsciiGlyphs* glyphs = engine::ascii_glyphs_of(gui, format);
    if (glyphs == nullptr) {
        std::abort(); // the context has its fonts
    }
    const auto boxed = drawn_by([&] { engine::paint_line_on(gui, *glyphs, line, format, at, box, fill); });
    const auto boxed_by_imgui = drawn_by([&] {
        list->AddRectFilled(ImVec2(box.min.x, box.min.y), ImVec2(box.max.x, box.max.y), fill.packed());
        list->AddText(gui.font(format.family), format.size, ImVec2(at.x, at.y), format.color.packed(), line.data(),
                      line.data() + line.size());
    });
    // A sweep, a box and the line through one reservation (an item cell), against the three one
    // by one; printable ASCII only, as the batch takes.
    std::string ascii = line;
    std::erase_if(ascii,
                  [](char c) { return static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 128; });
    ascii.resize(std::min<std::size_t>(ascii.size(), 2000)); // a batch stays well under 65,536 vertices
    const std::array<engine::Vec2, 4> rim{at, at + engine::Vec2{0.0f, 20.0f}, at + engine::Vec2{20.0f, 20.0f},
                                          at + engine::Vec2{20.0f, 0.0f}};
    const std::span<const engine::Vec2> points(rim.data(), data[2] % 5);
    const engine::TextFormat upright{format.family, format.size, engine::Color32{255, 255, 255, data[0]}, false};
    const auto batched = drawn_by([&] {
        const int quads = 1 + static_cast<int>(ascii.size());
        engine::PaintBatch batch(gui, 5 + 4 * quads, 9 + 6 * quads);
        batch.fan(at, points, fill);
        batch.rect_filled(box, fill);
        batch.line(*glyphs, ascii, upright.color, at);
    });
    const auto one_by_one = drawn_by([&] {
        engine::Painter painter(gui);
        painter.fan(at, points, fill);
        painter.rect_filled(box, fill);
        engine::paint_line(gui, ascii, upright, at);
    });
    ImGui::End();
    gui.end_frame();
    if (by_line != by_imgui || boxed != boxed_by_imgui || batched != one_by_one) {
        std::abort();
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    auto seed = [](std::uint8_t wrap, std::uint8_t rows, std::uint8_t anywhere, std::string_view text) {
        std::vector<std::uint8_t> out{wrap, rows, anywhere};
        out.insert(out.end(), text.begin(), text.end());
        return out;
    };
    return {
        seed(40, 1, 0, "Hello world, this is a long chat line"),
        seed(10, 2, 1, "\xEC\x95\x88\xEB\x85\x95 caf\xC3\xA9 \xE2\x80\xA6"),
        seed(255, 0, 0, "line one\nline two\n\nline four"),
    };
}
