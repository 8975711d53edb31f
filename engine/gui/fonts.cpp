/*
 * Supplies font bytes from two sources, arrays linked into the program and a Hangul file on disk,
 * and builds the default font definitions from the first. Embedded data is referenced without an
 * owner, while data read from disk travels with a shared owner that keeps its span valid.
 * add_hangul extends existing definitions, so it belongs after defaults() and before they are
 * handed to the GUI.
 */
#include "engine/gui/fonts.hpp"

#include <cstddef>
#include <fstream>

#include "vosk-core/src/log.hpp"

namespace engine {

namespace embedded_fonts_data {
// Generated at build time (embed_fonts.cmake), in EmbeddedFont order.
extern const char font_0[];
extern const std::size_t font_0_size;
extern const char font_1[];
extern const std::size_t font_1_size;
extern const char font_2[];
extern const std::size_t font_2_size;
extern const char font_3[];
extern const std::size_t font_3_size;
} // namespace embedded_fonts_data

// Maps each face to its linked array; the cases must follow the order in which the build numbers
// the arrays. A value outside the enum gives an empty span.
std::span<const std::uint8_t> embedded_font(EmbeddedFont font) noexcept {
    namespace d = embedded_fonts_data;
    auto span = [](const char* data, std::size_t size) {
        return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data), size);
    };
    switch (font) {
    case EmbeddedFont::Sans:
        return span(d::font_0, d::font_0_size);
    case EmbeddedFont::SansBold:
        return span(d::font_1, d::font_1_size);
    case EmbeddedFont::SansOblique:
        return span(d::font_2, d::font_2_size);
    case EmbeddedFont::SansMono:
        return span(d::font_3, d::font_3_size);
    }
    return {};
}

FontData FontData::from_owned(std::vector<std::uint8_t> bytes, std::uint32_t index) {
    // The vector moves into shared storage before the span is taken. Copies of the FontData share
    // that vector, so their spans point at the same bytes, which live until the last copy goes.
    auto owned = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    return FontData{std::span<const std::uint8_t>(*owned), owned, index};
}

// Reads the whole file into memory and gives nothing if it can't be opened, is too short or can't
// be read in full.
std::optional<FontData> hangul_font() {
    // Opened at the end, so that the position is the file's size. A file that didn't open counts
    // as -1 and fails the size check below.
    std::ifstream file(VOSK_HANGUL_FONT_PATH, std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
    if (size < 12) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // Back to the start; reading from the end would yield no bytes.
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) {
        return std::nullopt;
    }
    FontData font = FontData::from_owned(std::move(bytes));
    // Without explicit ranges the GUI would load its Latin set from this font instead of Hangul.
    font.ranges.assign(hangul_ranges.begin(), hangul_ranges.end());
    font.oversample = 1;
    return font;
}

// The font is loaded before anything is changed, so a failure leaves the definitions as they were.
bool FontDefinitions::add_hangul(std::span<const FontFamily> to) {
    auto font = hangul_font();
    if (!font) {
        vosk_core::logger("engine::gui")
            .warn("No Hangul font at {}: Korean text shows as boxes", VOSK_HANGUL_FONT_PATH);
        return false;
    }
    font_data.insert_or_assign("NanumGothic", std::move(*font));
    for (const FontFamily& family : to) {
        // Goes last, as earlier fonts in a list win for glyphs that both have. A family not yet
        // defined is created here with this font as its first.
        families[family].push_back("NanumGothic");
    }
    return true;
}

// Registers all four faces but lists two of them in families, so bold and oblique draw nothing
// until a family names their keys.
FontDefinitions FontDefinitions::defaults() {
    FontDefinitions d;
    d.font_data["DejaVuSans"] = FontData::from_static(embedded_font(EmbeddedFont::Sans));
    d.font_data["DejaVuSans-Bold"] = FontData::from_static(embedded_font(EmbeddedFont::SansBold));
    d.font_data["DejaVuSans-Oblique"] = FontData::from_static(embedded_font(EmbeddedFont::SansOblique));
    d.font_data["DejaVuSansMono"] = FontData::from_static(embedded_font(EmbeddedFont::SansMono));
    d.families[FontFamily::proportional()] = {"DejaVuSans"};
    d.families[FontFamily::monospace()] = {"DejaVuSansMono"};
    return d;
}

} // namespace engine
