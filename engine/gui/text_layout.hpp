#pragma once

// Rich text layout over the GUI's font metrics: sections with their own family, size, colour and
// italic flag, wrapped at a width (at spaces, or anywhere), cut to a maximum number of rows with an
// overflow character at the end of the last row. The result (a galley) gives rows, glyph positions
// and the size, and is painted with `paint_galley`. Positions are relative to the galley's
// top-left corner. Laying out needs the fonts built: call it at start-up or inside a frame.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/gui/fonts.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/gui/gui_types.hpp"

namespace engine {

struct TextFormat {
    FontFamily family = FontFamily::proportional();
    float size = 14.0f;
    Color32 color = Color32::white();
    bool italic = false;

    bool operator==(const TextFormat&) const = default;
};

struct LayoutSection {
    std::string text; // UTF-8
    TextFormat format;
};

struct LayoutJob {
    std::vector<LayoutSection> sections;
    float wrap_width = std::numeric_limits<float>::infinity();
    std::size_t max_rows = std::numeric_limits<std::size_t>::max();
    bool break_anywhere = false;
    // Ends the last row when rows were cut; none cuts silently.
    std::optional<char32_t> overflow_character = U'\u2026';

    void append(std::string text, TextFormat format) { sections.push_back({std::move(text), std::move(format)}); }
};

struct LaidGlyph {
    char32_t character = 0;
    std::uint32_t section = 0;
    Vec2 pos{0.0f}; // top-left of the glyph's line box
    float advance = 0.0f;
};

struct LaidRow {
    std::vector<LaidGlyph> glyphs;
    float top = 0.0f;
    float height = 0.0f;
    float width = 0.0f;
};

struct Galley {
    std::vector<LayoutSection> sections;
    std::vector<LaidRow> rows;
    Vec2 size{0.0f};
    bool elided = false; // rows were cut

    // The laid-out characters (the overflow character included), rows joined without separators.
    [[nodiscard]] std::u32string text() const;
    [[nodiscard]] bool ends_with(char32_t c) const;
};

[[nodiscard]] Galley layout_text(GuiContext& gui, LayoutJob job);
// Paints into the current window's draw list with the top-left corner at `pos` (screen points).
void paint_galley(GuiContext& gui, const Galley& galley, Vec2 pos);

// One line of valid UTF-8 in one format, without line breaks: the size that `layout_text` gives it
// and the painting that `paint_galley` does, without building a galley, for short texts drawn
// every frame (stack quantities).
[[nodiscard]] Vec2 line_size(GuiContext& gui, std::string_view text, const TextFormat& format);
void paint_line(GuiContext& gui, std::string_view text, const TextFormat& format, Vec2 pos);
// The ASCII glyphs of the font `format` is drawn in (none when the GUI has no font), for the two
// below: one line format drawn in many places (a quantity in every cell) looks its font up once.
[[nodiscard]] const AsciiGlyphs* ascii_glyphs_of(GuiContext& gui, const TextFormat& format);
// As the two above, with `glyphs` from `ascii_glyphs_of(gui, format)`.
[[nodiscard]] inline Vec2 line_size(const AsciiGlyphs& glyphs, std::string_view text, const TextFormat& format);
void paint_line(GuiContext& gui, const AsciiGlyphs& glyphs, std::string_view text, const TextFormat& format, Vec2 pos);
// `box` filled with `fill` as `Painter::rect_filled` fills it, then the line on it as `paint_line`
// paints it: one draw-list reservation for both (a stack quantity on its box).
void paint_line_on(GuiContext& gui, const AsciiGlyphs& glyphs, std::string_view text, const TextFormat& format,
                   Vec2 pos, const Rect& box, Color32 fill);

// Decodes UTF-8; malformed bytes give U+FFFD.
[[nodiscard]] std::u32string decode_utf8(std::string_view text);
// The character whose glyph the GUI draws for `c`: U+FFFD for one past the font atlas's code
// points, `c` itself otherwise.
[[nodiscard]] char32_t drawn_character(char32_t c) noexcept;
[[nodiscard]] std::string encode_utf8(char32_t c);

// `line_size` of a text that is not all printable ASCII.
[[nodiscard]] Vec2 line_size_decoded(const AsciiGlyphs& glyphs, std::string_view text, const TextFormat& format);

inline Vec2 line_size(const AsciiGlyphs& glyphs, std::string_view text, const TextFormat& format) {
    float width = 0.0f;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < AsciiGlyphs::first || byte >= AsciiGlyphs::first + AsciiGlyphs::count) {
            return line_size_decoded(glyphs, text, format);
        }
        width += glyphs.advances[byte - AsciiGlyphs::first];
    }
    return Vec2{width, format.size};
}

} // namespace engine
