#pragma once

// Font definitions: font files by key, and named families, each an ordered list of keys (the first
// font gives the glyphs, the later ones fill the glyphs it lacks). The defaults are the embedded
// DejaVu faces: "DejaVuSans" for the proportional family and "DejaVuSansMono" for monospace, with
// "DejaVuSans-Bold" and "DejaVuSans-Oblique" available by key. Plain data; not thread-safe.

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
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

struct FontData {
    std::span<const std::uint8_t> bytes;
    std::shared_ptr<const void> owner; // keeps `bytes` alive; null for static data
    std::uint32_t index = 0;           // face index in a collection

    // Font data that owns its bytes.
    [[nodiscard]] static FontData from_owned(std::vector<std::uint8_t> bytes, std::uint32_t index = 0);
    [[nodiscard]] static FontData from_static(std::span<const std::uint8_t> bytes) { return FontData{bytes, {}, 0}; }
};

struct FontDefinitions {
    std::map<std::string, FontData> font_data;
    std::map<FontFamily, std::vector<std::string>> families;

    // The embedded defaults described above.
    [[nodiscard]] static FontDefinitions defaults();
};

} // namespace engine
