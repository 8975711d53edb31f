#include "engine/gui/text_layout.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstring>

namespace engine {
namespace {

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

// The galley-free line against the galley: the same size and the same vertices, byte for byte.
TEST_F(TextLayout, a_single_line_measures_and_paints_as_its_galley) {
    struct Case {
        std::string text;
        TextFormat format;
    };
    const Case cases[] = {
        {"", mono},
        {"7", mono},
        {"1234567890", mono},
        {"Stack of 99 ", TextFormat{FontFamily::proportional(), 13.0f, Color32{200, 10, 10, 255}, false}},
        {"caf\xC3\xA9 \xE2\x80\xA6 x", TextFormat{FontFamily::proportional(), 11.0f, Color32::white(), true}},
        {"unknown family", TextFormat{FontFamily::named("missing"), 20.0f, Color32::white(), false}},
    };
    gui.begin_frame(GuiFrameInput{Vec2{400.0f, 100.0f}, 1.0f / 60.0f, {}});
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 100));
    ImGui::Begin("line");
    ImDrawList* list = ImGui::GetWindowDrawList();
    const auto vertices_of = [&](const auto& paint) {
        const int before = list->VtxBuffer.Size;
        paint();
        std::vector<ImDrawVert> out(list->VtxBuffer.Data + before, list->VtxBuffer.Data + list->VtxBuffer.Size);
        return out;
    };
    const auto same = [](const std::vector<ImDrawVert>& a, const std::vector<ImDrawVert>& b) {
        return a.size() == b.size() &&
               (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(ImDrawVert)) == 0);
    };
    for (const Case& c : cases) {
        LayoutJob j;
        j.append(c.text, c.format);
        const Galley g = layout_text(gui, j);
        EXPECT_EQ(line_size(gui, c.text, c.format), g.size) << c.text;
        const Vec2 at{3.5f, 40.0f}; // below the title bar, inside the clip rectangle
        const auto from_galley = vertices_of([&] { paint_galley(gui, g, at); });
        const auto from_line = vertices_of([&] { paint_line(gui, c.text, c.format, at); });
        EXPECT_EQ(from_line.size(), from_galley.size()) << c.text;
        EXPECT_EQ(from_line.empty(), c.text.empty()) << c.text;
        EXPECT_TRUE(same(from_line, from_galley)) << c.text;
    }
    ImGui::End();
    gui.end_frame();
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
