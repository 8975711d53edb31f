#include "src/systems/name_tags/name_tag_texture.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include <imgui.h>

#include "engine/gui/text_layout.hpp"
#include "vosk-core/src/numeric.hpp"

namespace vosk_client {

namespace {

constexpr float row_gap = 8.0f;    // rows of the texture are this far apart, lines overlap by it
constexpr std::int64_t margin = 4; // pixels left free around the text for its outline
constexpr float monster_lift = 15.0f;

std::uint32_t texture_side(float content) noexcept {
    const std::uint64_t n = std::max<std::uint64_t>(vosk_core::saturating_cast<std::uint32_t>(content), 1);
    return static_cast<std::uint32_t>(std::bit_ceil(n));
}

std::int64_t rounded_position(float v) noexcept {
    return std::max<std::int64_t>(vosk_core::saturating_cast<std::int64_t>(std::round(v)), 0);
}

// Copies one glyph block at its drawn size. The atlas stores glyphs oversampled horizontally and
// already filtered for that, so each pixel takes the texel under its centre. Colours are stored
// premultiplied, so transparent texels become black and the outline below darkens around the text.
// `columns` is scratch room for the texel column of each pixel column.
void copy_glyph(const engine::FontAtlasPixels& atlas, const NameTagGlyph& g, float ppp, std::int64_t x0,
                std::int64_t y0, engine::Image& image, std::vector<std::int64_t>& columns) {
    const auto dw = vosk_core::saturating_cast<std::int64_t>(std::round(g.size.x * ppp));
    const auto dh = vosk_core::saturating_cast<std::int64_t>(std::round(g.size.y * ppp));
    const auto sx = vosk_core::saturating_cast<std::int64_t>(std::round(g.atlas_min.x));
    const auto sy = vosk_core::saturating_cast<std::int64_t>(std::round(g.atlas_min.y));
    const auto sw = vosk_core::saturating_cast<std::int64_t>(std::round(g.atlas_size.x));
    const auto sh = vosk_core::saturating_cast<std::int64_t>(std::round(g.atlas_size.y));
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) {
        return;
    }
    engine::ImageLevel& out = image.mips[0];
    const std::int64_t width = image.width;
    const std::int64_t atlas_w = atlas.width;
    const std::int64_t atlas_h = atlas.height;
    // The pixels inside the image; the texel column of each is found once for every row. The
    // columns grow with the pixel, so those inside the atlas are one range.
    const std::int64_t rows = std::clamp<std::int64_t>(std::int64_t{image.height} - y0, 0, dh);
    const std::int64_t cols = std::clamp<std::int64_t>(width - x0, 0, dw);
    columns.clear();
    std::size_t first = 0;
    for (std::int64_t dx = 0; dx < cols; ++dx) {
        const std::int64_t x = sx + (2 * dx + 1) * sw / (2 * dw);
        if (x < 0) {
            ++first;
        } else if (x >= atlas_w) {
            break;
        }
        columns.push_back(x);
    }
    for (std::int64_t dy = 0; dy < rows; ++dy) {
        const std::int64_t y = sy + (2 * dy + 1) * sh / (2 * dh);
        if (y < 0 || y >= atlas_h) {
            continue;
        }
        const std::uint8_t* source = atlas.rgba.data() + static_cast<std::size_t>(y * atlas_w) * 4;
        std::uint8_t* q = out.data() + static_cast<std::size_t>((y0 + dy) * width + x0) * 4;
        for (std::size_t dx = first; dx < columns.size(); ++dx) {
            const std::uint8_t* p = source + static_cast<std::size_t>(columns[dx]) * 4;
            std::uint8_t* to = q + dx * 4;
            const std::uint8_t alpha = p[3];
            if (p[0] == 255 && p[1] == 255 && p[2] == 255) {
                // The glyphs' own texels: white, so premultiplied every channel is the alpha.
                to[0] = to[1] = to[2] = alpha;
            } else {
                for (int c = 0; c < 3; ++c) {
                    to[c] = static_cast<std::uint8_t>(std::uint32_t{p[c]} * alpha / 255);
                }
            }
            to[3] = alpha;
        }
    }
}

// Grows a dark rim around the text: each pixel's alpha becomes the sum of its neighbours' alphas
// (the four nearest whole, the eight next ones halved), at most 255. Colours stay. The sums read
// the alphas as they were before, kept apart one byte a pixel; a row with no alpha within two rows
// of it keeps its zeros, and each row's sums are made side by side before they are stored.
void outline(engine::Image& image, std::int64_t content_w, std::int64_t content_h) {
    if (content_w < 5 || content_h < 5) {
        return;
    }
    engine::ImageLevel& pixels = image.mips[0];
    const std::int64_t width = image.width;
    const std::int64_t w = std::min<std::int64_t>(content_w, width);
    const std::int64_t h = std::min<std::int64_t>(content_h, image.height);
    if (w < 5 || h < 5) {
        return;
    }
    const auto uw = static_cast<std::size_t>(w);
    const auto uh = static_cast<std::size_t>(h);
    const auto before = std::make_unique_for_overwrite<std::uint8_t[]>(uw * uh);
    std::vector<bool> inked(uh, false);
    for (std::size_t y = 0; y < uh; ++y) {
        const std::uint8_t* row = pixels.data() + y * static_cast<std::size_t>(width) * 4 + 3;
        std::uint8_t* alpha = before.get() + y * uw;
        std::uint8_t any = 0;
        for (std::size_t x = 0; x < uw; ++x) {
            alpha[x] = row[x * 4];
            any |= alpha[x];
        }
        inked[y] = any != 0;
    }
    std::vector<std::uint16_t> sums(uw);
    for (std::size_t y = 2; y + 2 < uh; ++y) {
        if (!inked[y - 2] && !inked[y - 1] && !inked[y] && !inked[y + 1] && !inked[y + 2]) {
            continue; // every sum is zero, and so is every alpha of the row already
        }
        const std::uint8_t* r0 = before.get() + (y - 2) * uw;
        const std::uint8_t* r1 = r0 + uw;
        const std::uint8_t* r2 = r1 + uw;
        const std::uint8_t* r3 = r2 + uw;
        const std::uint8_t* r4 = r3 + uw;
        for (std::size_t x = 2; x + 2 < uw; ++x) {
            const auto whole = static_cast<std::uint16_t>(r1[x] + r3[x] + r2[x - 1] + r2[x + 1]);
            const auto halves =
                static_cast<std::uint16_t>(r0[x] / 2 + r4[x] / 2 + r2[x - 2] / 2 + r2[x + 2] / 2 + r1[x - 1] / 2 +
                                           r1[x + 1] / 2 + r3[x - 1] / 2 + r3[x + 1] / 2);
            sums[x] = std::min<std::uint16_t>(static_cast<std::uint16_t>(whole + halves), 255);
        }
        std::uint8_t* out = pixels.data() + y * static_cast<std::size_t>(width) * 4 + 3;
        for (std::size_t x = 2; x + 2 < uw; ++x) {
            out[x * 4] = static_cast<std::uint8_t>(sums[x]);
        }
    }
}

} // namespace

NameTagBitmap build_name_tag_bitmap(std::span<const std::vector<NameTagGlyph>> rows,
                                    const engine::FontAtlasPixels& atlas, float ppp) {
    NameTagBitmap out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const float shift = row_gap * static_cast<float>(i);
        engine::Vec2 lo(10000.0f);
        engine::Vec2 hi(0.0f);
        for (const NameTagGlyph& g : rows[i]) {
            const engine::Vec2 p = g.position * ppp;
            lo = glm::min(lo, p);
            hi = glm::max(hi, p + g.size * ppp);
        }
        const engine::Vec4 rect(lo.x, lo.y + shift, hi.x + row_gap, hi.y + row_gap + shift);
        out.line_rects.push_back(rect);
        out.content_size = glm::max(out.content_size, engine::Vec2(rect.z, rect.w));
    }
    engine::Image& image = out.image;
    image.width = texture_side(out.content_size.x);
    image.height = texture_side(out.content_size.y);
    image.format = engine::ImageFormat::Rgba8;
    image.sampler.address_u = engine::AddressMode::ClampToEdge;
    image.sampler.address_v = engine::AddressMode::ClampToEdge;
    // Drawn one texel per pixel at any distance: nearest keeps the glyphs as sharp as the GUI's own.
    image.sampler.mag_filter = engine::FilterMode::Nearest;
    image.sampler.min_filter = engine::FilterMode::Nearest;
    image.mips.emplace_back(std::size_t{image.width} * image.height * 4, std::uint8_t{0});
    std::vector<std::int64_t> columns;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (const NameTagGlyph& g : rows[i]) {
            const engine::Vec2 p = g.position * ppp;
            copy_glyph(atlas, g, ppp, rounded_position(p.x) + margin,
                       rounded_position(p.y) + margin +
                           static_cast<std::int64_t>(row_gap) * static_cast<std::int64_t>(i),
                       image, columns);
        }
    }
    outline(image, vosk_core::saturating_cast<std::int64_t>(out.content_size.x),
            vosk_core::saturating_cast<std::int64_t>(out.content_size.y));
    return out;
}

namespace {

std::vector<WorldUiRect> line_rects(engine::Vec2 texture, engine::Vec2 content_size,
                                    std::span<const engine::Vec4> lines, const engine::Handle<engine::Image>& image,
                                    std::span<const engine::Vec4> colors, NameTagType type) {
    const std::size_t n = lines.size();
    float t = content_size.y - row_gap * static_cast<float>(n == 0 ? 0 : n - 1);
    if (type == NameTagType::Monster) {
        t += monster_lift;
    }
    std::vector<WorldUiRect> out;
    for (std::size_t k = 0; k < n; ++k) {
        const engine::Vec4& r = lines[k];
        const float w = r.z - r.x;
        const float h = r.w - r.y;
        WorldUiRect rect;
        rect.image = image;
        rect.screen_offset = engine::Vec2(-w / 2.0f, t - h);
        rect.screen_size = engine::Vec2(w, h);
        rect.uv_min = engine::Vec2(r.x, r.y) / texture;
        rect.uv_max = engine::Vec2(r.z, r.w) / texture;
        rect.color = k < colors.size() ? colors[k] : engine::Vec4(1.0f);
        rect.order = 2;
        out.push_back(rect);
        t -= h - row_gap;
    }
    return out;
}

} // namespace

std::vector<WorldUiRect> name_tag_line_rects(const NameTagBitmap& bitmap, const engine::Handle<engine::Image>& image,
                                             std::span<const engine::Vec4> colors, NameTagType type) {
    return line_rects(engine::Vec2(static_cast<float>(bitmap.image.width), static_cast<float>(bitmap.image.height)),
                      bitmap.content_size, bitmap.line_rects, image, colors, type);
}

std::optional<NameTagData> make_name_tag_data(engine::GuiContext& gui, const NameTagPendingData& pending, float ppp,
                                              engine::Assets<engine::Image>& images, const NameTagData* retired) {
    const engine::FontAtlasPixels atlas = gui.font_atlas_pixels();
    if (atlas.width == 0 || atlas.height == 0 || atlas.rgba.empty() || pending.galley == nullptr) {
        return std::nullopt;
    }
    const engine::Galley& galley = *pending.galley;
    const engine::Vec2 atlas_size(static_cast<float>(atlas.width), static_cast<float>(atlas.height));
    std::vector<std::vector<NameTagGlyph>> rows;
    rows.reserve(std::min<std::size_t>(galley.rows.size(), 2));
    // The font of the section looked up last, as glyphs come section by section.
    std::size_t font_section = galley.sections.size();
    ImFont* font = nullptr;
    for (const engine::LaidRow& row : galley.rows) {
        if (rows.size() == 2) {
            break; // a tag has room for two lines
        }
        std::vector<NameTagGlyph>& glyphs = rows.emplace_back();
        glyphs.reserve(row.glyphs.size());
        for (const engine::LaidGlyph& laid : row.glyphs) {
            const engine::TextFormat& format = galley.sections.at(laid.section).format;
            if (laid.section != font_section) {
                font_section = laid.section;
                font = gui.font(format.family);
                if (font == nullptr) {
                    font = gui.font(engine::FontFamily::proportional());
                }
            }
            if (font == nullptr) {
                continue;
            }
            // The glyph the GUI draws, the replacement character past the atlas's code points.
            const ImFontGlyph* g = font->FindGlyph(static_cast<ImWchar>(engine::drawn_character(laid.character)));
            if (g == nullptr) {
                continue;
            }
            const float scale = format.size / font->FontSize;
            glyphs.push_back(NameTagGlyph{
                laid.pos + engine::Vec2(g->X0, g->Y0) * scale, engine::Vec2(g->X1 - g->X0, g->Y1 - g->Y0) * scale,
                engine::Vec2(g->U0, g->V0) * atlas_size, engine::Vec2(g->U1 - g->U0, g->V1 - g->V0) * atlas_size});
        }
    }
    NameTagTexture texture{std::move(rows), gui.font_atlas_version(), ppp, {}, {}};
    if (retired != nullptr && retired->texture.rows == texture.rows &&
        retired->texture.atlas_version == texture.atlas_version && retired->texture.pixels_per_point == ppp) {
        std::vector<WorldUiRect> rects =
            line_rects(retired->texture.texture_size, retired->size, retired->texture.line_rects, retired->image,
                       pending.colors, pending.name_tag_type);
        texture.texture_size = retired->texture.texture_size;
        texture.line_rects = retired->texture.line_rects;
        return NameTagData{retired->image, retired->size, std::move(rects), std::move(texture)};
    }
    NameTagBitmap bitmap = build_name_tag_bitmap(texture.rows, atlas, ppp);
    const engine::Vec2 size = bitmap.content_size;
    texture.texture_size =
        engine::Vec2(static_cast<float>(bitmap.image.width), static_cast<float>(bitmap.image.height));
    texture.line_rects = bitmap.line_rects;
    // Moved: the rects below read only the texture's size, which a move keeps.
    engine::Handle<engine::Image> handle = images.add(std::move(bitmap.image));
    std::vector<WorldUiRect> rects = name_tag_line_rects(bitmap, handle, pending.colors, pending.name_tag_type);
    return NameTagData{std::move(handle), size, std::move(rects), std::move(texture)};
}

} // namespace vosk_client
