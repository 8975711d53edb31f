/*
 * Paints rectangles, gradients, discs and text straight into a row-by-row RGBA8 array and packs
 * the result as DDS bytes. Solid shapes go through fill, which replaces pixels, while discs and
 * glyphs go through blend, which mixes by coverage; both clip to the canvas, so callers may pass
 * coordinates outside it. Text goes from UTF-8 to code points to font glyphs, and the two font
 * faces are shared by all canvases and loaded when text is first measured or drawn. The DDS
 * functions read a finished canvas and leave it unchanged.
 */
#include "testing/sample_data/canvas.hpp"

#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <fmt/format.h>

namespace vosk_testing_sample_data {

namespace {

// info keeps pointers into the heap buffer of bytes, so the two must live together and bytes must
// not change after stbtt_InitFont. Moving a Face keeps that buffer; the info of a copy would still
// point into the source.
struct Face {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
};

Face load_face(const char* file) {
    constexpr std::array<const char*, 4> folders = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                                                    "/usr/share/fonts/TTF", "/usr/local/share/fonts"};
    for (const char* folder : folders) {
        const std::filesystem::path path = std::filesystem::path(folder) / file;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            continue;
        }
        Face face;
        face.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A file that opens but cannot be initialised as a font does not end the search; the next
        // folder is tried.
        if (stbtt_InitFont(&face.info, face.bytes.data(), stbtt_GetFontOffsetForIndex(face.bytes.data(), 0)) != 0) {
            return face;
        }
    }
    fmt::print(stderr,
               "The sample data draws its interface text with the DejaVu font {}, which was not found in "
               "/usr/share/fonts (install the fonts-dejavu-core package).\n",
               file);
    std::abort();
}

// Read-only once loaded.
const Face& face(bool bold) {
    // Both faces load on the first call, whichever is asked for, so the bold file must be present
    // even for regular text.
    static const Face regular = load_face("DejaVuSans.ttf");
    static const Face heavy = load_face("DejaVuSans-Bold.ttf");
    return bold ? heavy : regular;
}

std::vector<char32_t> code_points(std::string_view utf8) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the sequence length, and 0x7F >> n keeps its payload bits: 0x1F for
        // two bytes, 0x0F for three, 0x07 for four. For example, C3 97 gives 3, then 3 << 6 | 0x17
        // = 0xD7, the multiplication sign. The bound on i + k stops a sequence cut off at the end
        // of the text from reading past it.
        const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (std::size_t k = 1; k < n && i + k < utf8.size(); ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        out.push_back(cp);
        i += n;
    }
    return out;
}

std::uint8_t mix(std::uint8_t a, std::uint8_t b, float t) {
    // The difference is taken in float, so it may be negative; rounding instead of truncating
    // makes t = 1 land on b.
    return static_cast<std::uint8_t>(std::lround(static_cast<float>(a) + (static_cast<float>(b) - a) * t));
}

} // namespace

Canvas::Canvas(std::uint32_t w, std::uint32_t h, Rgba8 fill_colour) : width(w), height(h) {
    rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        std::copy(fill_colour.begin(), fill_colour.end(), rgba.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void Canvas::fill(int x, int y, int w, int h, Rgba8 colour) {
    // A rectangle wholly outside the canvas, or one with a negative size, leaves an empty range
    // here and paints nothing.
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = std::min(x + w, static_cast<int>(width));
    const int y1 = std::min(y + h, static_cast<int>(height));
    for (int row = y0; row < y1; ++row) {
        for (int column = x0; column < x1; ++column) {
            std::copy(colour.begin(), colour.end(),
                      rgba.begin() + (static_cast<std::ptrdiff_t>(row) * width + column) * 4);
        }
    }
}

void Canvas::frame(int x, int y, int w, int h, Rgba8 light, Rgba8 dark, int thickness) {
    fill(x, y, w, thickness, light);
    fill(x, y, thickness, h, light);
    // Dark goes on last, so it owns the top-right and bottom-left corners, which both colours
    // cover.
    fill(x, y + h - thickness, w, thickness, dark);
    fill(x + w - thickness, y, thickness, h, dark);
}

void Canvas::gradient(int x, int y, int w, int h, Rgba8 top, Rgba8 bottom) {
    for (int row = 0; row < h; ++row) {
        // Dividing by h - 1 makes the last row exactly `bottom`: with h = 5, row 2 gets t = 0.5
        // and row 4 gets 1. A single row would divide by zero, so it takes `top`.
        const float t = h > 1 ? static_cast<float>(row) / static_cast<float>(h - 1) : 0.0f;
        fill(x, y + row, w, 1,
             {mix(top[0], bottom[0], t), mix(top[1], bottom[1], t), mix(top[2], bottom[2], t),
              mix(top[3], bottom[3], t)});
    }
}

void Canvas::blend(int x, int y, Rgba8 colour, float coverage) {
    if (x < 0 || y < 0 || x >= static_cast<int>(width) || y >= static_cast<int>(height) || coverage <= 0.0f) {
        return;
    }
    std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 4;
    // Coverage and the colour's own alpha multiply: coverage 0.5 of an opaque 200 over 100 gives
    // 150. The clamp matters for disc, which passes values above 1 inside the circle.
    const float a = std::min(coverage, 1.0f) * static_cast<float>(colour[3]) / 255.0f;
    for (int c = 0; c < 3; ++c) {
        p[c] = mix(p[c], colour[static_cast<std::size_t>(c)], a);
    }
    // Alpha keeps the larger of the old and new values, so painting on an opaque canvas leaves it
    // opaque.
    p[3] = static_cast<std::uint8_t>(std::max<float>(p[3], a * 255.0f));
}

void Canvas::disc(float cx, float cy, float radius, Rgba8 colour) {
    for (int y = static_cast<int>(cy - radius - 1); y <= static_cast<int>(cy + radius + 1); ++y) {
        for (int x = static_cast<int>(cx - radius - 1); x <= static_cast<int>(cx + radius + 1); ++x) {
            // Distances are measured from pixel centres. The coverage falls from 1 to 0 over one
            // pixel across the rim, which smooths the edge: a pixel centred right on the rim gets
            // 0.5.
            const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            blend(x, y, colour, radius + 0.5f - d);
        }
    }
}

// Adds up advances and, between neighbours, kerning, just as text moves its pen; the two must
// agree or centred text drifts to one side.
float Canvas::text_width(std::string_view utf8, float pixels, bool bold) {
    const stbtt_fontinfo& info = face(bold).info;
    const float scale = stbtt_ScaleForPixelHeight(&info, pixels);
    float width = 0.0f;
    const auto points = code_points(utf8);
    for (std::size_t i = 0; i < points.size(); ++i) {
        int advance = 0;
        int bearing = 0;
        stbtt_GetCodepointHMetrics(&info, static_cast<int>(points[i]), &advance, &bearing);
        width += static_cast<float>(advance) * scale;
        if (i + 1 < points.size()) {
            width += static_cast<float>(stbtt_GetCodepointKernAdvance(&info, static_cast<int>(points[i]),
                                                                      static_cast<int>(points[i + 1]))) *
                     scale;
        }
    }
    return width;
}

void Canvas::text(std::string_view utf8, float cx, float cy, float pixels, Rgba8 colour, bool bold) {
    const stbtt_fontinfo& info = face(bold).info;
    const float scale = stbtt_ScaleForPixelHeight(&info, pixels);
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // descent is negative, so this puts the middle of the ascent-to-descent span on cy: scaled to
    // 12 and -4, the baseline lies 4 below cy and the span runs from cy - 8 to cy + 8.
    const float baseline = cy + (static_cast<float>(ascent + descent) * scale) / 2.0f;
    float pen = cx - text_width(utf8, pixels, bold) / 2.0f;
    const auto points = code_points(utf8);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const int cp = static_cast<int>(points[i]);
        int w = 0;
        int h = 0;
        int xoff = 0;
        int yoff = 0;
        // The fraction of the pen position is rendered into the glyph and the whole part places
        // it, so letter spacing is not rounded to whole pixels.
        const float shift = pen - std::floor(pen);
        unsigned char* glyph =
            stbtt_GetCodepointBitmapSubpixel(&info, scale, scale, shift, 0.0f, cp, &w, &h, &xoff, &yoff);
        const int left = static_cast<int>(std::floor(pen)) + xoff;
        const int top = static_cast<int>(std::lround(baseline)) + yoff;
        // A glyph without an outline, such as a space, has zero size: nothing is drawn, but the
        // pen still moves on.
        for (int gy = 0; gy < h; ++gy) {
            for (int gx = 0; gx < w; ++gx) {
                blend(left + gx, top + gy, colour, static_cast<float>(glyph[gy * w + gx]) / 255.0f);
            }
        }
        stbtt_FreeBitmap(glyph, nullptr);
        int advance = 0;
        int bearing = 0;
        stbtt_GetCodepointHMetrics(&info, cp, &advance, &bearing);
        pen += static_cast<float>(advance) * scale;
        if (i + 1 < points.size()) {
            pen +=
                static_cast<float>(stbtt_GetCodepointKernAdvance(&info, cp, static_cast<int>(points[i + 1]))) * scale;
        }
    }
}

// Copies all four channels without blending, so transparent source pixels also replace what was
// there. Pixels that fall outside are skipped, so x and y may be negative.
void Canvas::paste(const Canvas& other, int x, int y) {
    for (std::uint32_t row = 0; row < other.height; ++row) {
        const int ty = y + static_cast<int>(row);
        if (ty < 0 || ty >= static_cast<int>(height)) {
            continue;
        }
        for (std::uint32_t column = 0; column < other.width; ++column) {
            const int tx = x + static_cast<int>(column);
            if (tx < 0 || tx >= static_cast<int>(width)) {
                continue;
            }
            const std::size_t from = (static_cast<std::size_t>(row) * other.width + column) * 4;
            const std::size_t to = (static_cast<std::size_t>(ty) * width + static_cast<std::size_t>(tx)) * 4;
            std::copy_n(other.rgba.begin() + static_cast<std::ptrdiff_t>(from), 4,
                        rgba.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }
}

vosk_testing_files::Bytes canvas_dds(const Canvas& canvas) {
    vosk_testing_files::DdsFixture dds;
    dds.layout = vosk_testing_files::DdsLayout::Abgr8888;
    dds.width = canvas.width;
    dds.height = canvas.height;
    dds.levels.push_back(canvas.rgba);
    return vosk_testing_files::write_dds(dds);
}

vosk_testing_files::Bytes canvas_dds_mipmapped(const Canvas& canvas) {
    vosk_testing_files::DdsFixture dds;
    dds.layout = vosk_testing_files::DdsLayout::Dxt1;
    dds.width = canvas.width;
    dds.height = canvas.height;
    std::uint32_t w = canvas.width;
    std::uint32_t h = canvas.height;
    vosk_testing_files::Bytes level = canvas.rgba;
    // Each level is encoded from uncompressed pixels and the next is filtered from those too, so
    // compression losses do not build up along the chain. The 1 × 1 level is the last.
    while (true) {
        dds.levels.push_back(vosk_testing_files::encode_dds_level(dds.layout, w, h, level));
        if (w == 1 && h == 1) {
            break;
        }
        const std::uint32_t nw = std::max(1u, w / 2);
        const std::uint32_t nh = std::max(1u, h / 2);
        vosk_testing_files::Bytes next(static_cast<std::size_t>(nw) * nh * 4);
        for (std::uint32_t y = 0; y < nh; ++y) {
            for (std::uint32_t x = 0; x < nw; ++x) {
                for (std::uint32_t c = 0; c < 4; ++c) {
                    unsigned sum = 0;
                    for (std::uint32_t k = 0; k < 4; ++k) {
                        // k walks the 2 × 2 source block: bit 0 picks the column, bit 1 the row.
                        // Once a side is down to 1, the clamp reads its only row or column twice,
                        // so a 4 × 1 level still averages down to 2 × 1.
                        const std::uint32_t sx = std::min(w - 1, x * 2 + (k & 1));
                        const std::uint32_t sy = std::min(h - 1, y * 2 + (k >> 1));
                        sum += level[(static_cast<std::size_t>(sy) * w + sx) * 4 + c];
                    }
                    next[(static_cast<std::size_t>(y) * nw + x) * 4 + c] = static_cast<std::uint8_t>(sum / 4);
                }
            }
        }
        level = std::move(next);
        w = nw;
        h = nh;
    }
    return vosk_testing_files::write_dds(dds);
}

} // namespace vosk_testing_sample_data
