/*
 * Computes each texel of the surface textures from its coordinates and a seed, with no stored
 * state, so the same call gives the same pixels. lattice hashes a grid point, noise blends four of
 * them, grain sums two scales of noise, and texel lays a surface's pattern and colours over that
 * grain. surface_canvas runs texel over the whole square, and surface_dds encodes the result.
 * water_dds uses sine waves in place of the noise.
 */
#include "testing/sample_data/surface_textures.hpp"

#include <algorithm>
#include <cmath>

#include "testing/sample_data/canvas.hpp"

namespace vosk_testing_sample_data {

namespace {

constexpr int surface_side = 64;

// A repeatable value in [0, 1) for a lattice point.
float lattice(int x, int y, std::uint32_t seed) {
    // The arithmetic is unsigned so that overflow wraps in a defined way.
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Sixteen bits divided by 65536 give at most 65535/65536, so the result never reaches 1.
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65536.0f;
}

// Value noise that tiles every `period` lattice cells, smoothly interpolated.
float noise(float x, float y, int period, std::uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    const auto at = [&](int i, int j) {
        // Adding the period before the second modulo keeps negative indices in range: with period
        // 8, cell 8 becomes 0 and cell -1 becomes 7.
        return lattice((i % period + period) % period, (j % period + period) % period, seed);
    };
    // These weights run from 0 to 1 with zero slope at both ends, so no crease shows where lattice
    // cells meet.
    const float sx = fx * fx * (3.0f - 2.0f * fx);
    const float sy = fy * fy * (3.0f - 2.0f * fy);
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

// Two octaves over the texture, tiling at its edges.
float grain(int x, int y, std::uint32_t seed) {
    const float u = static_cast<float>(x) / surface_side;
    const float v = static_cast<float>(y) / surface_side;
    // The period equals the number of cells across the texture, which is what makes the edges
    // meet: x = 63 lies at 7.875, between cell 7 and cell 8, and cell 8 wraps to 0. The weights
    // add up to 1, so the sum keeps the range of noise.
    return 0.65f * noise(u * 8.0f, v * 8.0f, 8, seed) + 0.35f * noise(u * 32.0f, v * 32.0f, 32, seed + 1);
}

Rgba8 shade(Rgba8 base, float factor) {
    const auto c = [&](std::uint8_t v) {
        // Clamped before the cast, because converting a float outside the range of the integer
        // type is undefined.
        return static_cast<std::uint8_t>(std::clamp(static_cast<float>(v) * factor, 0.0f, 255.0f));
    };
    return {c(base[0]), c(base[1]), c(base[2]), 255};
}

Rgba8 texel(Surface surface, int x, int y) {
    // Seeds lie 7 apart and grain uses the seed and the one after it, so no two surfaces share a
    // noise pattern: Grass takes 3 and 4, Earth 10 and 11.
    const float g = grain(x, y, static_cast<std::uint32_t>(surface) * 7u + 3u);
    switch (surface) {
    case Surface::Grass: {
        const bool blade = lattice(x, y, 91) > 0.93f;
        return shade(blade ? Rgba8{120, 170, 70, 255} : Rgba8{72, 128, 52, 255}, 0.75f + 0.5f * g);
    }
    case Surface::Earth:
        return shade({132, 96, 60, 255}, 0.7f + 0.55f * g);
    case Surface::Stone: {
        // Flagstones: a grid of slabs, each its own shade, with dark joints.
        const int row = y / 16;
        // Odd rows shift by half a slab: row 0 has joints at x = 0, 16, 32, and row 1 at x = 8,
        // 24, 40.
        const int shift = row % 2 == 0 ? 0 : 8;
        const bool joint = y % 16 == 0 || (x + shift) % 16 == 0;
        const float slab = lattice((x + shift) / 16, row, 17);
        return joint ? Rgba8{84, 82, 80, 255} : shade({142, 140, 134, 255}, 0.8f + 0.25f * slab + 0.2f * g);
    }
    case Surface::Sand:
        return shade({214, 196, 140, 255}, 0.85f + 0.25f * g);
    case Surface::Walls: {
        const int course = y / 8;
        const int offset = course % 2 == 0 ? 0 : 8;
        const bool mortar = y % 8 == 0 || (x + offset) % 16 == 0;
        const float block = lattice((x + offset) / 16, course, 5);
        return mortar ? Rgba8{96, 90, 80, 255} : shade({186, 172, 146, 255}, 0.8f + 0.25f * block + 0.15f * g);
    }
    case Surface::Roof: {
        const int row = y / 8;
        const bool gap = y % 8 >= 7 || (x + (row % 2) * 4) % 8 == 0;
        return gap ? Rgba8{80, 30, 24, 255} : shade({168, 62, 44, 255}, 0.8f + 0.4f * g);
    }
    case Surface::Wood: {
        const bool seam = x % 16 == 0;
        // The grain moves the phase by up to 6 radians, which bends bands that would otherwise be
        // straight and about 16 texels apart.
        const float ring = 0.5f + 0.5f * std::sin(static_cast<float>(y) * 0.4f + 6.0f * g);
        return seam ? Rgba8{70, 46, 26, 255} : shade({150, 104, 62, 255}, 0.8f + 0.25f * ring);
    }
    case Surface::Bark: {
        const float furrow = 0.5f + 0.5f * std::sin(static_cast<float>(x) * 0.8f + 4.0f * g);
        return shade({104, 76, 50, 255}, 0.6f + 0.5f * furrow);
    }
    case Surface::Leaves: {
        // Halving the coordinates gives each 2 × 2 block of texels one value, so leaves appear as
        // small clumps.
        const bool leaf = lattice(x / 2, y / 2, 33) > 0.5f;
        return shade(leaf ? Rgba8{64, 132, 48, 255} : Rgba8{36, 84, 32, 255}, 0.8f + 0.4f * g);
    }
    case Surface::Cloth:
        return shade(((x / 8 + y / 8) % 2 == 0) ? Rgba8{190, 40, 40, 255} : Rgba8{230, 200, 60, 255}, 0.9f + 0.2f * g);
    }
    // Reached only for a value that is none of the enumerators, as each case returns.
    return {255, 0, 255, 255};
}

} // namespace

Canvas surface_canvas(Surface surface) {
    Canvas c(surface_side, surface_side);
    for (int y = 0; y < surface_side; ++y) {
        for (int x = 0; x < surface_side; ++x) {
            c.fill(x, y, 1, 1, texel(surface, x, y));
        }
    }
    return c;
}

vosk_testing_files::Bytes surface_dds(Surface surface) {
    return canvas_dds_mipmapped(surface_canvas(surface));
}

vosk_testing_files::Bytes water_dds(int frame, int frames) {
    Canvas c(surface_side, surface_side);
    // `frames` must be above zero. A full turn is spread over the frames, so the last one leads
    // back into frame 0: with 4 frames the phases are 0, 90, 180 and 270 degrees.
    const float phase = 6.2831853f * static_cast<float>(frame) / static_cast<float>(frames);
    for (int y = 0; y < surface_side; ++y) {
        for (int x = 0; x < surface_side; ++x) {
            const float u = 6.2831853f * static_cast<float>(x) / surface_side;
            const float v = 6.2831853f * static_cast<float>(y) / surface_side;
            // The factors of u and v are whole numbers so that both waves meet at the texture's
            // edges, and those of the phase so that the loop closes. The sum stays between 0 and
            // 1.
            const float ripple = 0.5f + 0.25f * std::sin(2.0f * u + 3.0f * v + phase) +
                                 0.25f * std::sin(5.0f * u - 2.0f * v - 2.0f * phase);
            c.fill(x, y, 1, 1, shade({40, 92, 150, 255}, 0.75f + 0.45f * ripple));
        }
    }
    return canvas_dds_mipmapped(c);
}

} // namespace vosk_testing_sample_data
