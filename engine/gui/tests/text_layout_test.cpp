#include "engine/gui/text_layout.hpp"

#include <array>
#include <span>

#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/gui/painter.hpp"

namespace engine {
namespace {

// What one paint adds to a draw list: its vertices' bytes, its indices counted from its first
// vertex, and the elements added to the current draw command. The list's write cursors must stay
// where its buffers end.
struct Drawn {
    std::vector<std::uint8_t> vertices;
    std::vector<unsigned> indices;
    unsigned elements = 0;
    bool operator==(const Drawn&) const = default;
};

template <class Paint>
Drawn drawn_by(ImDrawList* list, const Paint& paint) {
    const int vertices = list->VtxBuffer.Size;
    const int indices = list->IdxBuffer.Size;
    const unsigned first = list->_VtxCurrentIdx;
    const unsigned elements = list->CmdBuffer.back().ElemCount;
    paint();
    Drawn out;
    out.vertices.assign(reinterpret_cast<const std::uint8_t*>(list->VtxBuffer.Data + vertices),
                        reinterpret_cast<const std::uint8_t*>(list->VtxBuffer.Data + list->VtxBuffer.Size));
    for (int i = indices; i < list->IdxBuffer.Size; ++i) {
        out.indices.push_back(list->IdxBuffer[i] - first);
    }
    out.elements = list->CmdBuffer.back().ElemCount - elements;
    EXPECT_EQ(list->_VtxWritePtr, list->VtxBuffer.Data + list->VtxBuffer.Size);
    EXPECT_EQ(list->_IdxWritePtr, list->IdxBuffer.Data + list->IdxBuffer.Size);
    EXPECT_EQ(list->_VtxCurrentIdx, first + static_cast<unsigned>(list->VtxBuffer.Size - vertices));
    return out;
}

struct TextLayout : ::testing::Test {
    GuiContext gui;
    TextFormat mono{FontFamily::monospace(), 16.0f, Color32::white(), false};
    float advance = layout_text(gui, job("M")).size.x;

    LayoutJob job(std::string text, float wrap = std::numeric_limits<float>::infinity()) const {
        LayoutJob j;
        j.append(std::move(text), mono);
        j.wrap_width = wrap;
        return j;
    }
    static std::vector<std::u32string> rows(const Galley& g) {
        std::vector<std::u32string> out;
        for (const LaidRow& r : g.rows) {
            std::u32string s;
            for (const LaidGlyph& c : r.glyphs) {
                s.push_back(c.character);
            }
            out.push_back(s);
        }
        return out;
    }
};

TEST_F(TextLayout, wraps_at_spaces_or_anywhere) {
    ASSERT_GT(advance, 0.0f);
    struct Case {
        std::string text;
        float wrap_in_advances;
        bool anywhere;
        std::vector<std::u32string> rows;
    };
    const std::vector<Case> cases{
        {"MMMM MMMM", 6.5f, false, {U"MMMM ", U"MMMM"}}, {"MMMMMMMMMM", 4.5f, true, {U"MMMM", U"MMMM", U"MM"}},
        {"MMMMMM", 3.5f, false, {U"MMM", U"MMM"}}, // a word wider than the row is cut
        {"MM\nM", 100.0f, false, {U"MM", U"M"}},         {"MMM", 100.0f, false, {U"MMM"}},
    };
    for (const Case& c : cases) {
        LayoutJob j = job(c.text, c.wrap_in_advances * advance);
        j.break_anywhere = c.anywhere;
        const Galley g = layout_text(gui, j);
        EXPECT_EQ(rows(g), c.rows) << c.text;
        EXPECT_LE(g.size.x, c.wrap_in_advances * advance) << c.text;
        EXPECT_FLOAT_EQ(g.size.y, 16.0f * static_cast<float>(c.rows.size())) << c.text;
    }
}

TEST_F(TextLayout, cuts_to_the_row_limit_with_the_ellipsis_inside_the_width) {
    LayoutJob j = job("MMMMMMMMMM", 4.5f * advance);
    j.break_anywhere = true;
    j.max_rows = 1;
    const Galley g = layout_text(gui, j);
    ASSERT_EQ(g.rows.size(), 1u);
    EXPECT_TRUE(g.elided);
    EXPECT_TRUE(g.ends_with(U'\u2026'));
    EXPECT_LE(g.size.x, 4.5f * advance);

    LayoutJob fits = job("MMM", 4.5f * advance);
    fits.max_rows = 1;
    const Galley f = layout_text(gui, fits);
    EXPECT_FALSE(f.elided);
    EXPECT_FALSE(f.ends_with(U'\u2026'));
    // The default font has the ellipsis glyph (no fallback box).
    EXPECT_NE(gui.font(FontFamily::proportional())->FindGlyphNoFallback(0x2026), nullptr);
}

TEST_F(TextLayout, sections_keep_their_format_and_sit_on_the_row_bottom) {
    LayoutJob j;
    j.append("ab", TextFormat{FontFamily::proportional(), 10.0f, Color32{255, 0, 0, 255}, true});
    j.append("C", TextFormat{FontFamily::named("missing"), 20.0f, Color32::white(), false});
    const Galley g = layout_text(gui, j);
    ASSERT_EQ(g.rows.size(), 1u);
    ASSERT_EQ(g.rows[0].glyphs.size(), 3u);
    EXPECT_EQ(g.rows[0].height, 20.0f);
    EXPECT_EQ(g.rows[0].glyphs[0].pos.y, 10.0f);
    EXPECT_EQ(g.rows[0].glyphs[2].pos.y, 0.0f);
    EXPECT_EQ(g.rows[0].glyphs[2].section, 1u);
    EXPECT_GT(g.rows[0].glyphs[2].pos.x, g.rows[0].glyphs[1].pos.x);

    // Painting emits one run per section.
    gui.begin_frame(GuiFrameInput{Vec2{200.0f, 100.0f}, 1.0f / 60.0f, {}});
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::Begin("text");
    const int before = ImGui::GetWindowDrawList()->VtxBuffer.Size;
    paint_galley(gui, g, Vec2{5.0f, 5.0f});
    EXPECT_EQ(ImGui::GetWindowDrawList()->VtxBuffer.Size - before, 3 * 4);
    ImGui::End();
    gui.end_frame();
}

// The galley-free line against the galley: the same size, and the same vertices and indices, byte
// for byte, as ImGui draws them (plain ASCII takes a path of its own), at any place: on fractional
// and negative coordinates, and cut by the clip rectangle on every side.
TEST_F(TextLayout, a_single_line_measures_and_paints_as_its_galley) {
    struct Case {
        std::string text;
        TextFormat format;
        Vec2 at{3.5f, 40.0f}; // below the title bar, inside the clip rectangle
    };
    const TextFormat red13{FontFamily::proportional(), 13.0f, Color32{200, 10, 10, 255}, false};
    const TextFormat clear{FontFamily::monospace(), 12.0f, Color32{255, 255, 255, 0}, false};
    const Case cases[] = {
        {"", mono},
        {"7", mono},
        {"1234567890", mono},
        {"Stack of 99 ", red13},
        {"caf\xC3\xA9 \xE2\x80\xA6 x", TextFormat{FontFamily::proportional(), 11.0f, Color32::white(), true}},
        {"unknown family", TextFormat{FontFamily::named("missing"), 20.0f, Color32::white(), false}},
        {"tab\tand\x7F", mono},
        {"line\nbreak", mono},
        {"250", mono, {7.75f, 41.3f}},
        {"250", mono, {-7.75f, 40.0f}},                               // cut on the left, truncated toward zero
        {"a long line of digits 0123456789", red13, {340.0f, 40.0f}}, // cut on the right
        {"999", mono, {10.0f, -9.0f}},                                // above the clip rectangle
        {"999", mono, {10.0f, 95.0f}},                                // below it, partly
        {"999", mono, {10.0f, 140.0f}},                               // wholly below
        {"invisible", clear},
    };
    gui.begin_frame(GuiFrameInput{Vec2{400.0f, 100.0f}, 1.0f / 60.0f, {}});
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 100));
    ImGui::Begin("line");
    ImDrawList* list = ImGui::GetWindowDrawList();
    for (const Case& c : cases) {
        LayoutJob j;
        j.append(c.text, c.format);
        const Galley g = layout_text(gui, j);
        if (c.text.find('\n') == std::string::npos) {
            EXPECT_EQ(line_size(gui, c.text, c.format), g.size) << c.text;
        }
        const Drawn from_galley = drawn_by(list, [&] { paint_galley(gui, g, c.at); });
        // What ImGui itself draws of the line, as one run (upright: the slant is ours).
        const Drawn from_imgui = drawn_by(list, [&] {
            ImFont* font = gui.font(c.format.family) != nullptr ? gui.font(c.format.family) : gui.font({});
            list->AddText(font, c.format.size, ImVec2(c.at.x, c.at.y), c.format.color.packed(), c.text.data(),
                          c.text.data() + c.text.size());
        });
        const Drawn from_line = drawn_by(list, [&] { paint_line(gui, c.text, c.format, c.at); });
        if (c.text.find('\n') == std::string::npos) {
            EXPECT_EQ(from_line.vertices, from_galley.vertices) << c.text;
        }
        if (!c.format.italic) {
            EXPECT_EQ(from_line.vertices, from_imgui.vertices) << c.text;
            EXPECT_EQ(from_line.indices, from_imgui.indices) << c.text;
            EXPECT_EQ(from_line.elements, from_imgui.elements) << c.text;
        }
        // On a box: the box as ImGui fills it, then the line, in one go; a clear box is left out.
        const AsciiGlyphs* glyphs = ascii_glyphs_of(gui, c.format);
        ASSERT_NE(glyphs, nullptr);
        const Rect box{c.at - Vec2{2.0f, 1.0f}, c.at + Vec2{30.0f, 14.0f}};
        for (const Color32 fill : {Color32{50, 50, 50, 200}, Color32{50, 50, 50, 0}}) {
            const Drawn boxed = drawn_by(list, [&] { paint_line_on(gui, *glyphs, c.text, c.format, c.at, box, fill); });
            const Drawn by_imgui = drawn_by(list, [&] {
                list->AddRectFilled(ImVec2(box.min.x, box.min.y), ImVec2(box.max.x, box.max.y), fill.packed());
                paint_line(gui, c.text, c.format, c.at);
            });
            EXPECT_EQ(boxed.vertices, by_imgui.vertices) << c.text;
            EXPECT_EQ(boxed.indices, by_imgui.indices) << c.text;
            EXPECT_EQ(boxed.elements, by_imgui.elements) << c.text;
        }
    }
    EXPECT_FALSE(drawn_by(list, [&] { paint_line(gui, "7", mono, {3.5f, 40.0f}); }).vertices.empty());
    ImGui::End();
    gui.end_frame();
}

// One batch of a fan, a box and a line (an item cell's sweep and quantity) against the three
// painted one by one, byte for byte: with room to spare given back, with parts left out (no rim, a
// clear box, an empty line) and with the line cut or culled by the clip rectangle.
TEST_F(TextLayout, a_paint_batch_writes_what_its_shapes_write_one_by_one) {
    struct Case {
        std::size_t rim;
        std::string text;
        Color32 fill;
        Vec2 at{330.0f, 40.0f};
    };
    const Color32 grey{50, 50, 50, 200};
    const Case cases[] = {
        {9, "1", grey},
        {5, "999", grey},
        {0, "1000000", grey},
        {2, "", grey},
        {9, "42", Color32{50, 50, 50, 0}},
        {3, "12345", grey, {-7.75f, 40.0f}}, // cut on the left
        {3, "12345", grey, {390.5f, 40.0f}}, // cut on the right
        {4, "777", grey, {10.0f, -30.0f}},   // above the clip rectangle
        {1, "8", grey},                      // one rim point: no fan
    };
    const std::array<Vec2, 9> rim{Vec2{20.0f, 30.0f}, Vec2{10.0f, 30.0f}, Vec2{10.0f, 50.0f},
                                  Vec2{10.0f, 70.0f}, Vec2{20.0f, 70.0f}, Vec2{30.0f, 70.0f},
                                  Vec2{30.0f, 50.0f}, Vec2{30.0f, 30.0f}, Vec2{20.0f, 30.0f}};
    const Color32 sweep{40, 40, 40, 160};
    gui.begin_frame(GuiFrameInput{Vec2{400.0f, 100.0f}, 1.0f / 60.0f, {}});
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 100));
    ImGui::Begin("batch");
    ImDrawList* list = ImGui::GetWindowDrawList();
    const AsciiGlyphs* glyphs = ascii_glyphs_of(gui, mono);
    ASSERT_NE(glyphs, nullptr);
    for (const Case& c : cases) {
        const std::span<const Vec2> points(rim.data(), c.rim);
        const Rect box{c.at - Vec2{2.0f, 2.0f}, c.at + Vec2{40.0f, 14.0f}};
        const Drawn batched = drawn_by(list, [&] {
            const int quads = 1 + static_cast<int>(c.text.size());
            PaintBatch batch(gui, 10 + 4 * quads + 7, 24 + 6 * quads + 5); // more than is written
            batch.fan(rim[4], points, sweep);
            batch.rect_filled(box, c.fill);
            batch.line(*glyphs, c.text, mono.color, c.at);
        });
        const Drawn one_by_one = drawn_by(list, [&] {
            Painter painter(gui);
            painter.fan(rim[4], points, sweep);
            painter.rect_filled(box, c.fill);
            paint_line(gui, c.text, mono, c.at);
        });
        EXPECT_EQ(batched, one_by_one) << c.text << " on " << c.rim << " rim points";
        EXPECT_EQ(batched.indices.size(), batched.elements) << c.text;
    }
    ImGui::End();
    gui.end_frame();
}

// The layout measures every character as wide as ImGui draws it, so wrapped rows stay inside
// their width and the next section starts where the run before it ends: characters beyond the
// font's plane (drawn as the replacement character), carriage returns (drawn as nothing), control
// characters and characters the font lacks (drawn as its fallback glyph).
TEST_F(TextLayout, measures_each_character_as_wide_as_it_is_drawn) {
    using namespace std::string_literals;
    const TextFormat sans{FontFamily::proportional(), 14.0f, Color32::white(), false};
    const std::string texts[] = {
        "\xF0\x9F\x98\x80\xF0\x9F\x98\x80 smile"s, "Windows line\r"s,           "bell\x07 and nul\0 inside"s,
        "\xE4\xB8\xAD\xE6\x96\x87 text"s,          "\xEF\xBF\xBE\xEF\xBF\xBF"s, "cut \xF0\x9F\x98"s,
    };
    ImFont* font = gui.font(FontFamily::proportional());
    for (const std::string& text : texts) {
        LayoutJob j;
        j.append(text, sans);
        const Galley g = layout_text(gui, j);
        std::string drawn; // what painting hands to ImGui
        for (const char32_t c : g.text()) {
            drawn += encode_utf8(c);
        }
        const float width = font->CalcTextSizeA(14.0f, 1e9f, 0.0f, drawn.data(), drawn.data() + drawn.size()).x;
        EXPECT_NEAR(g.size.x, width, 0.01f) << text;
    }
}

TEST(Utf8, malformed_bytes_become_replacement_characters) {
    EXPECT_EQ(decode_utf8("a\xC3\xA9"), U"a\u00E9");
    EXPECT_EQ(decode_utf8("\xC3"), U"\uFFFD");
    EXPECT_EQ(decode_utf8("\xE0\x80\x80"), U"\uFFFD\uFFFD\uFFFD"); // overlong
    EXPECT_EQ(decode_utf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD"); // surrogate
    EXPECT_EQ(encode_utf8(U'\u2026'), "\xE2\x80\xA6");
    EXPECT_EQ(encode_utf8(U'\U0001F600'), "\xF0\x9F\x98\x80");
}

} // namespace
} // namespace engine
