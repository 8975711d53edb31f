#pragma once

// Font definitions: font files by key, and named families, each an ordered list of keys (the first
// font gives the glyphs, the later ones fill the glyphs it lacks). The defaults are the embedded
// DejaVu faces: "DejaVuSans" for the proportional family and "DejaVuSansMono" for monospace, with
// "DejaVuSans-Bold" and "DejaVuSans-Oblique" available by key. Plain data; not thread-safe.

#include <array>
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

enum class EmbeddedFont : std::uint8_t { Sans, SansBold, SansOblique, SansMono };

// The bytes of a font embedded in the program (static storage).
[[nodiscard]] std::span<const std::uint8_t> embedded_font(EmbeddedFont font) noexcept;

struct FontFamily {
    enum class Kind : std::uint8_t { Proportional, Monospace, Name };
    Kind kind = Kind::Proportional;
    std::string name;

    [[nodiscard]] static FontFamily proportional() { return {}; }
    [[nodiscard]] static FontFamily monospace() { return FontFamily{Kind::Monospace, {}}; }
    [[nodiscard]] static FontFamily named(std::string name) { return FontFamily{Kind::Name, std::move(name)}; }

    auto operator<=>(const FontFamily&) const = default;
};

// A range of code points, both ends included.
struct GlyphRange {
    char32_t first = 0;
    char32_t last = 0;
    bool operator==(const GlyphRange&) const = default;
};

struct FontData {
    std::span<const std::uint8_t> bytes;
    std::shared_ptr<const void> owner; // keeps `bytes` alive; null for static data
    std::uint32_t index = 0;           // face index in a collection
    // The glyphs taken into the atlas; none: Latin, Latin-1, Latin Extended-A and punctuation.
    std::vector<GlyphRange> ranges{};
    // Horizontal oversampling of the glyphs (sharper small text, twice the atlas area at 2).
    std::uint8_t oversample = 2;

    // Font data that owns its bytes.
    [[nodiscard]] static FontData from_owned(std::vector<std::uint8_t> bytes, std::uint32_t index = 0);
    [[nodiscard]] static FontData from_static(std::span<const std::uint8_t> bytes) { return FontData{bytes, {}, 0}; }
};

struct FontDefinitions {
    std::map<std::string, FontData> font_data;
    std::map<FontFamily, std::vector<std::string>> families;

    // The embedded defaults described above.
    [[nodiscard]] static FontDefinitions defaults();

    // Adds the system's Hangul font (`hangul_font`) under the key "NanumGothic" at the end of each
    // family's list, so the families draw Korean text; families with the same fonts share one atlas
    // entry. False, with a warning, when the font file cannot be read: Hangul then shows as boxes.
    bool add_hangul(std::span<const FontFamily> families);
};

// The Hangul syllables, the conjoining jamo and the compatibility jamo.
inline constexpr std::array<GlyphRange, 3> hangul_ranges{{{0x1100, 0x11FF}, {0x3130, 0x318F}, {0xAC00, 0xD7A3}}};

// The Hangul font of the system's fonts-nanum package (NanumGothic): its syllables and jamo, without
// oversampling (about 11,700 glyphs, a 2048 × 2048 atlas at the base size). Read from disk on each
// call; an error when the file is missing or unreadable.
[[nodiscard]] std::optional<FontData> hangul_font();

} // namespace engine
