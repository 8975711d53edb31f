#pragma once

// The content of an item or skill tooltip as rows, so that the rows can be built (and checked)
// apart from the GUI and then drawn into a tooltip window. A row is a horizontal group of parts
// that stand side by side; the pieces inside one part follow each other with no spacing (a "key:
// value" pair is one part). Text is wrapped at the tooltip's maximum width. Plain values; not
// thread-safe.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/gui/gui_types.hpp"

namespace engine {
class GuiContext;
} // namespace engine

namespace vosk_client {

namespace tooltip_colour {
inline constexpr engine::Color32 key{130, 145, 195, 255};
inline constexpr engine::Color32 yellow{255, 255, 0, 255};
inline constexpr engine::Color32 cyan{0, 255, 255, 255};
inline constexpr engine::Color32 pink{255, 128, 255, 255};
inline constexpr engine::Color32 bonus_blue{100, 200, 255, 255};
inline constexpr engine::Color32 red{255, 0, 0, 255};
inline constexpr engine::Color32 green{0, 255, 0, 255};
inline constexpr engine::Color32 text{255, 255, 255, 255};
} // namespace tooltip_colour

inline constexpr float tooltip_max_width = 300.0f;
inline constexpr std::string_view tooltip_heading_family = "Ubuntu-M";
inline constexpr float tooltip_heading_size = 16.0f;
inline constexpr float tooltip_description_gap = 6.0f;

struct TooltipPiece {
    std::string text;
    engine::Color32 colour = tooltip_colour::text;
    bool heading = false; // the heading font instead of the default one
    bool operator==(const TooltipPiece&) const = default;
};

// Pieces with no spacing between them.
using TooltipPart = std::vector<TooltipPiece>;

struct TooltipRow {
    enum class Kind : std::uint8_t { Parts, Gap, Separator };
    Kind kind = Kind::Parts;
    std::vector<TooltipPart> parts;
    float gap_height = 0.0f; // for a gap, which spans the full width

    // The row's text: pieces joined, parts separated by " | " (a gap is empty, a separator "---").
    [[nodiscard]] std::string text() const;
    // The colour of the row's last piece (white for a row without pieces).
    [[nodiscard]] engine::Color32 colour() const;
};

class TooltipUi {
public:
    // A row of one piece.
    void label(std::string text, engine::Color32 colour = tooltip_colour::text);
    void heading(std::string text, engine::Color32 colour);
    // A new row to add parts to (valid until the next row is added).
    TooltipRow& row();
    void gap(float height);
    void separator();

    [[nodiscard]] const std::vector<TooltipRow>& rows() const noexcept { return rows_; }
    // Every row's text, in order.
    [[nodiscard]] std::vector<std::string> lines() const;

private:
    std::vector<TooltipRow> rows_;
};

// One "key: value" part: the key and ": " in the key colour, then the value in the default colour.
void add_label_key_value(TooltipRow& row, std::string_view key, std::string value);
// A row of one key-value pair.
void add_label_key_value(TooltipUi& ui, std::string_view key, std::string value);

// Draws the rows in a framed tooltip window on the top layer with its top-left corner at
// `position`. Main thread, inside a GUI frame.
void draw_tooltip(engine::GuiContext& gui, std::string_view id, engine::Vec2 position, const TooltipUi& ui);

} // namespace vosk_client
