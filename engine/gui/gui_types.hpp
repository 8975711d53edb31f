#pragma once

// Small value types of the GUI layer, in logical points.

#include <algorithm>
#include <cstdint>

#include "engine/core/math.hpp"

namespace engine {

struct Rect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};

    [[nodiscard]] static Rect from_min_size(Vec2 min, Vec2 size) noexcept { return Rect{min, min + size}; }
    [[nodiscard]] Vec2 size() const noexcept { return max - min; }
    [[nodiscard]] float width() const noexcept { return max.x - min.x; }
    [[nodiscard]] float height() const noexcept { return max.y - min.y; }
    [[nodiscard]] Vec2 center() const noexcept { return (min + max) * 0.5f; }
    // Edges included.
    [[nodiscard]] bool contains(Vec2 p) const noexcept {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    [[nodiscard]] bool intersects(const Rect& o) const noexcept {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
    [[nodiscard]] Rect shrink(float amount) const noexcept { return Rect{min + amount, max - amount}; }
    [[nodiscard]] Rect translate(Vec2 by) const noexcept { return Rect{min + by, max + by}; }

    bool operator==(const Rect&) const = default;
};

// sRGB colour with straight alpha.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    static constexpr Color32 white() noexcept { return {255, 255, 255, 255}; }
    static constexpr Color32 black() noexcept { return {0, 0, 0, 255}; }
    // The packed form ImGui uses (ABGR in a little-endian u32).
    [[nodiscard]] constexpr std::uint32_t packed() const noexcept {
        return std::uint32_t{r} | (std::uint32_t{g} << 8) | (std::uint32_t{b} << 16) | (std::uint32_t{a} << 24);
    }

    bool operator==(const Color32&) const = default;
};

// A GUI texture: 1 is the font atlas; user textures are registered with the GuiContext. 0 is no
// texture.
struct TextureId {
    std::uint64_t value = 0;

    [[nodiscard]] static constexpr TextureId font_atlas() noexcept { return TextureId{1}; }
    auto operator<=>(const TextureId&) const = default;
};

// Texture coordinates of a rectangle: min u, min v, max u, max v.
struct UvRect {
    Vec2 min{0.0f};
    Vec2 max{1.0f};

    bool operator==(const UvRect&) const = default;
};

} // namespace engine
