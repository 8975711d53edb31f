/*
 * Lays out formatted UTF-8 text as rows of placed glyphs, and measures and paints text through
 * ImGui. layout_text passes one list of rows through break_rows, cut_rows and place_rows, in that
 * order, since each relies on what the one before left. The resulting Galley holds positions
 * relative to its own corner, and paint_galley adds the place on screen. Single lines skip the
 * layout: line_size and paint_line work on the text directly, with a batched path for plain ASCII
 * and decoding for the rest. Measure supplies the fonts and widths wherever text is decoded.
 */
#include "engine/gui/text_layout.hpp"

#include <algorithm>

#include <imgui.h>

#include "engine/gui/painter.hpp"

namespace engine {

namespace {

// Stands in for bytes that do not decode and for characters the atlas cannot address.
constexpr char32_t replacement = 0xFFFD;

// Holds only a reference, so it must not outlive the context; the functions here make one on the
// stack for each call.
struct Measure {
    GuiContext& gui;
    ImFont* font_of(const TextFormat& f) const {
        ImFont* font = gui.font(f.family);
        // May still be null when the proportional family has no font either; callers have to cope
        // with that.
        return font != nullptr ? font : gui.font(FontFamily::proportional());
    }
    // Looks the font up on every call; loops over many characters use the static form with a font
    // found once.
    float advance(const TextFormat& f, char32_t c) const { return advance(font_of(f), f, c); }
    // As wide as ImGui draws the character: nothing for a carriage return, and the replacement
    // character for one beyond the atlas's code points.
    static float advance(ImFont* font, const TextFormat& f, char32_t c) {
        if (font == nullptr) {
            // Without a font each character counts as half the text size, 8 for size 16, so a
            // layout still gets usable widths.
            return f.size * 0.5f;
        }
        if (c == U'\r') {
            return 0.0f;
        }
        const ImFontGlyph* g = font->FindGlyph(static_cast<ImWchar>(drawn_character(c)));
        // AdvanceX belongs to the size the font was built at and is scaled to the size asked for:
        // an advance of 10 at a FontSize of 20 becomes 7 at size 14.
        return g == nullptr ? 0.0f : g->AdvanceX * f.size / font->FontSize;
    }
};

} // namespace

char32_t drawn_character(char32_t c) noexcept {
    // Must come before a cast to ImWchar: where that has 16 bits, 0x1F600 would be cut to 0xF600,
    // an unrelated character.
    return c > IM_UNICODE_CODEPOINT_MAX ? replacement : c;
}

// Never fails: a byte that starts no valid sequence gives one replacement character and decoding
// resumes at the next byte. E2 82 followed by "A" gives two replacements and then the "A".
std::u32string decode_utf8(std::string_view s) {
    std::u32string out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        // The high bits of the first byte tell the length; a continuation byte, 0x80 to 0xBF,
        // matches none and gives 0.
        std::size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
        // A sequence cut off by the end of the text is refused here, which keeps the reads of s[i
        // + k] in bounds.
        if (len == 0 || i + len > s.size()) {
            out.push_back(replacement);
            ++i;
            continue;
        }
        char32_t c = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
        bool ok = true;
        for (std::size_t k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each further byte adds six bits: EA B0 80 goes from 0xA over 0x2B0 to 0xAC00.
            c = (c << 6) | (b & 0x3F);
        }
        // The smallest value that needs this length. Longer spellings are refused: C0 80 would
        // decode to 0, below 0x80. Surrogates and values past 0x10FFFF are refused with them.
        const char32_t min = len == 2 ? 0x80 : len == 3 ? 0x800 : len == 4 ? 0x10000 : 0;
        if (!ok || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(replacement);
            ++i;
            continue;
        }
        out.push_back(c);
        i += len;
    }
    return out;
}

// The reverse of decode_utf8 for one character: 0xAC00 becomes EA B0 80. A byte that was replaced
// while decoding comes back as the replacement's three bytes, not as itself.
std::string encode_utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

// Line breaks are not kept as glyphs, so they are absent here, while an overflow character added
// by the cut is included.
std::u32string Galley::text() const {
    std::u32string out;
    for (const LaidRow& r : rows) {
        for (const LaidGlyph& g : r.glyphs) {
            out.push_back(g.character);
        }
    }
    return out;
}

bool Galley::ends_with(char32_t c) const {
    // Only the last row counts: if that is empty, as after a final line break, the answer is
    // false.
    return !rows.empty() && !rows.back().glyphs.empty() && rows.back().glyphs.back().character == c;
}

namespace {

// Moves the glyphs after the row's last space (or all of them when breaking anywhere, or when
// there is no space) to a new row; returns that row.
LaidRow& wrap_row(std::vector<LaidRow>& rows, bool break_anywhere) {
    LaidRow* row = &rows.back();
    // If no space is found, or when breaking anywhere, the cut stays at the row's end: nothing
    // moves and the new row starts empty.
    std::size_t cut = row->glyphs.size();
    if (!break_anywhere) {
        for (std::size_t k = row->glyphs.size(); k > 0; --k) {
            if (row->glyphs[k - 1].character == U' ') {
                // The space itself stays on the upper row. With "ab c" the cut is 3, and only "c"
                // moves down.
                cut = k;
                break;
            }
        }
    }
    std::vector<LaidGlyph> moved(row->glyphs.begin() + static_cast<std::ptrdiff_t>(cut), row->glyphs.end());
    row->glyphs.resize(cut);
    rows.emplace_back();
    // Adding a row may reallocate the vector, so the old pointer is no longer valid and is taken
    // again.
    row = &rows.back();
    for (LaidGlyph& g : moved) {
        g.pos.x = row->width;
        row->width += g.advance;
        row->glyphs.push_back(g);
    }
    return *row;
}

// Breaks the sections into rows of glyphs with x positions.
std::vector<LaidRow> break_rows(const Measure& m, const std::vector<LayoutSection>& sections, float wrap,
                                bool break_anywhere) {
    // Starts with one row, so that back() is always valid and an empty text still gets a row with
    // a height.
    std::vector<LaidRow> rows(1);
    for (std::uint32_t s = 0; s < sections.size(); ++s) {
        const TextFormat& f = sections[s].format;
        ImFont* font = m.font_of(f); // one lookup per section
        for (char32_t c : decode_utf8(sections[s].text)) {
            // The break is not stored as a glyph; one at the very end leaves an empty last row.
            if (c == U'\n') {
                rows.emplace_back();
                continue;
            }
            LaidRow* row = &rows.back();
            const float adv = Measure::advance(font, f, c);
            // A row's first glyph is placed even if it is wider than the limit, so a width of 0
            // cannot produce rows that stay empty. Spaces may hang over the edge instead of
            // starting a row.
            if (!row->glyphs.empty() && row->width + adv > wrap && c != U' ') {
                row = &wrap_row(rows, break_anywhere);
            }
            row->glyphs.push_back(LaidGlyph{c, s, Vec2{row->width, 0.0f}, adv});
            row->width += adv;
        }
    }
    return rows;
}

// Cuts to the maximum row count, ending the last kept row with the overflow character.
void cut_rows(std::vector<LaidRow>& rows, Galley& galley, const LayoutJob& job, const Measure& m, float wrap) {
    if (job.max_rows > 0 && rows.size() > job.max_rows) {
        rows.resize(job.max_rows);
        galley.elided = true;
        if (job.overflow_character) {
            LaidRow& last = rows.back();
            // The overflow character takes the format of the last glyph before any are removed, or
            // of the first section if the row is empty.
            const std::uint32_t section = last.glyphs.empty() ? 0u : last.glyphs.back().section;
            const TextFormat format = galley.sections.empty() ? TextFormat{} : galley.sections[section].format;
            const float adv = m.advance(format, *job.overflow_character);
            // Makes room from the right. With a limit of 50 and five glyphs of 10, the last one
            // goes and the overflow character stands at x 40. If it fits nowhere, the row is
            // emptied and it stands at 0.
            while (!last.glyphs.empty() && last.glyphs.back().pos.x + last.glyphs.back().advance + adv > wrap) {
                last.glyphs.pop_back();
            }
            const float x = last.glyphs.empty() ? 0.0f : last.glyphs.back().pos.x + last.glyphs.back().advance;
            last.glyphs.push_back(LaidGlyph{*job.overflow_character, section, Vec2{x, 0.0f}, adv});
        }
    } else if (job.max_rows == 0) {
        rows.clear();
        galley.elided = true;
    }
}

// Vertical placement: a row is as high as its largest text; glyphs sit on the row's bottom.
void place_rows(std::vector<LaidRow>& rows, Galley& galley) {
    float top = 0.0f;
    for (LaidRow& row : rows) {
        float height = 0.0f;
        // Worked out anew, since wrapping and cutting remove glyphs without correcting the row's
        // width.
        row.width = 0.0f;
        for (const LaidGlyph& g : row.glyphs) {
            height = std::max(height, galley.sections[g.section].format.size);
            row.width = std::max(row.width, g.pos.x + g.advance);
        }
        // An empty row has no glyph to take a height from, so it gets the first section's size and
        // blank lines keep their space.
        if (row.glyphs.empty()) {
            height = galley.sections.empty() ? 0.0f : galley.sections.front().format.size;
        }
        for (LaidGlyph& g : row.glyphs) {
            // In a row with sizes 20 and 12, the smaller text starts 8 below the row's top.
            g.pos.y = top + height - galley.sections[g.section].format.size;
        }
        row.top = top;
        row.height = height;
        top += height;
        galley.size.x = std::max(galley.size.x, row.width);
    }
    galley.size.y = top;
}

} // namespace

Galley layout_text(GuiContext& gui, LayoutJob job) {
    const Measure m{gui};
    Galley galley;
    // Glyphs refer to sections by index, so the sections move into the galley and must keep their
    // order there.
    galley.sections = std::move(job.sections);
    // NaN means no wrapping; a negative width counts as 0.
    const float wrap =
        std::isnan(job.wrap_width) ? std::numeric_limits<float>::infinity() : std::max(job.wrap_width, 0.0f);
    std::vector<LaidRow> rows = break_rows(m, galley.sections, wrap, job.break_anywhere);
    cut_rows(rows, galley, job, m, wrap);
    place_rows(rows, galley);
    galley.rows = std::move(rows);
    return galley;
}

namespace {

// A run of one format at `at`: the text, slanted when italic.
void paint_run(ImDrawList* list, ImFont* font, const TextFormat& f, Vec2 at, std::string_view run) {
    // The list may already hold other drawing, so the slant below starts at the first vertex this
    // text adds.
    const int first_vertex = list->VtxBuffer.Size;
    list->AddText(font, f.size, ImVec2(at.x, at.y), f.color.packed(), run.data(), run.data() + run.size());
    if (f.italic) {
        // Slant: move each vertex right by its height above the line's bottom.
        const float bottom = at.y + f.size;
        for (int v = first_vertex; v < list->VtxBuffer.Size; ++v) {
            // At size 20 a vertex on the line's top moves right by 4, one at the bottom not at
            // all.
            list->VtxBuffer[v].pos.x += (bottom - list->VtxBuffer[v].pos.y) * 0.2f;
        }
    }
}

// Printable ASCII only (no line breaks, nothing to decode).
bool is_plain_ascii(std::string_view text) noexcept {
    // An empty text passes too, so paint_line_on can still draw its box through the batch.
    return std::ranges::all_of(text, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 32 && byte < 0x80;
    });
}

// A run of printable ASCII as `ImDrawList::AddText` draws it, vertex for vertex, index for index
// and with the same reservation, without its decoding, line breaks and wrapping: the stack
// quantities of every cell in every frame. `glyphs` are of a size other than 0. With `box` (not
// clear), the rectangle comes first, as `AddRectFilled` just before would draw it, in the same
// reservation.
void paint_ascii_run(GuiContext& gui, const AsciiGlyphs& glyphs, Color32 color, Vec2 at, std::string_view run,
                     const Rect* box = nullptr, Color32 fill = {}) {
    const int boxes = box != nullptr ? 1 : 0;
    // Only a line that may show reserves room for its glyphs, as in ImGui.
    const bool shows = color.a != 0 && !run.empty() && [&] {
        ImDrawList* list = ImGui::GetWindowDrawList();
        const ImVec4 clip = list->_CmdHeader.ClipRect;
        // Cut to whole pixels before the comparison, as ImGui does with a line's position.
        const float y = static_cast<float>(static_cast<int>(at.y));
        return !(y > clip.w || y + glyphs.line_height < clip.y);
    }();
    const int glyph_count = shows ? static_cast<int>(run.size()) : 0;
    // Nothing to draw, so no batch is opened.
    if (boxes + glyph_count == 0) {
        return;
    }
    // Each rectangle or glyph takes 4 vertices and 6 indices: a box with three characters reserves
    // 16 and 24.
    PaintBatch batch(gui, 4 * (boxes + glyph_count), 6 * (boxes + glyph_count));
    // The box goes in before the text, so that the text lies on top.
    if (box != nullptr) {
        batch.rect_filled(*box, fill);
    }
    if (shows) {
        batch.line(glyphs, run, color, at);
    }
}

} // namespace

Vec2 line_size(GuiContext& gui, std::string_view text, const TextFormat& format) {
    const Measure m{gui};
    ImFont* font = m.font_of(format);
    if (font != nullptr) {
        // With a font, the overload that takes the glyph table does the measuring; the loop below
        // runs only without one.
        return line_size(gui.ascii_glyphs(*font, format.size), text, format);
    }
    float width = 0.0f;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            width += Measure::advance(font, format, byte);
            continue;
        }
        // The rest is not plain ASCII: decoded as the layout decodes it.
        for (char32_t c : decode_utf8(text.substr(i))) {
            width += Measure::advance(font, format, c);
        }
        // The rest was decoded and added in one go, so the byte loop must end here or it would
        // count those bytes again.
        break;
    }
    return Vec2{width, format.size};
}

void paint_line(GuiContext& gui, std::string_view text, const TextFormat& format, Vec2 pos) {
    gui.activate();
    if (text.empty()) {
        return;
    }
    ImFont* font = Measure{gui}.font_of(format);
    if (font != nullptr) {
        paint_line(gui, gui.ascii_glyphs(*font, format.size), text, format, pos);
        return;
    }
    // Reached only without a font; AddText then uses ImGui's current one.
    paint_run(ImGui::GetWindowDrawList(), font, format, pos, text);
}

const AsciiGlyphs* ascii_glyphs_of(GuiContext& gui, const TextFormat& format) {
    // The table can be passed to the overloads that take AsciiGlyphs, which then need no font
    // lookup for each line.
    return gui.ascii_glyphs(format.family, format.size);
}

Vec2 line_size_decoded(const AsciiGlyphs& glyphs, std::string_view text, const TextFormat& format) {
    // Not plain ASCII: measured as the layout measures it.
    float width = 0.0f;
    for (char32_t c : decode_utf8(text)) {
        width += Measure::advance(glyphs.font, format, c);
    }
    return Vec2{width, format.size};
}

void paint_line_on(GuiContext& gui, const AsciiGlyphs& glyphs, std::string_view text, const TextFormat& format,
                   Vec2 pos, const Rect& box, Color32 fill) {
    gui.activate();
    // The batch suits only visible boxes with upright plain text of a real size. Italic needs its
    // vertices moved afterwards, and ImGui reads size 0 as its default size, so both take the
    // general way.
    if (fill.a != 0 && format.size != 0.0f && !format.italic && is_plain_ascii(text)) {
        paint_ascii_run(gui, glyphs, format.color, pos, text, &box, fill);
        return;
    }
    // Drawn before the text and even if the text is empty, since paint_line returns early then.
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(box.min.x, box.min.y), ImVec2(box.max.x, box.max.y),
                                              fill.packed());
    paint_line(gui, glyphs, text, format, pos);
}

void paint_line(GuiContext& gui, const AsciiGlyphs& glyphs, std::string_view text, const TextFormat& format, Vec2 pos) {
    gui.activate();
    if (text.empty()) {
        return;
    }
    if (format.size != 0.0f && !format.italic && is_plain_ascii(text)) {
        paint_ascii_run(gui, glyphs, format.color, pos, text);
        return;
    }
    paint_run(ImGui::GetWindowDrawList(), glyphs.font, format, pos, text);
}

void paint_galley(GuiContext& gui, const Galley& galley, Vec2 pos) {
    gui.activate();
    ImDrawList* list = ImGui::GetWindowDrawList();
    const Measure m{gui};
    for (const LaidRow& row : galley.rows) {
        std::size_t i = 0;
        while (i < row.glyphs.size()) {
            // One run per section.
            const std::uint32_t s = row.glyphs[i].section;
            std::string run;
            std::size_t j = i;
            // Neighbouring glyphs of one section are drawn with one call from the first glyph's
            // position. ImGui advances through the rest itself, which is why Measure has to use
            // the widths ImGui draws with.
            while (j < row.glyphs.size() && row.glyphs[j].section == s) {
                run += encode_utf8(row.glyphs[j].character);
                ++j;
            }
            const TextFormat& f = galley.sections[s].format;
            paint_run(list, m.font_of(f), f, pos + row.glyphs[i].pos, run);
            i = j;
        }
    }
}

} // namespace engine
