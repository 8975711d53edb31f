#include "src/ui/hud/minimap_geometry.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace vosk_client {

namespace {

constexpr float image_margin = 64.0f;
constexpr float pixels_per_block = 64.0f;
constexpr float block_rows = 65.0f;

// Whole metres, fractions dropped; a position that is not a number shows 0 and one beyond any zone
// stops at the range of the bar's text.
std::int64_t whole_metres(float game_units) {
    const double metres = static_cast<double>(game_units) / 100.0;
    if (std::isnan(metres)) {
        return 0;
    }
    return static_cast<std::int64_t>(std::clamp(metres, -1e15, 1e15));
}

// Offsets left of or above the mapped area stand on its edge; so does one that is not a number (a
// position that is not one), which would otherwise carry on into the scroll and the image's texture
// coordinates.
float offset_into_map(float offset) {
    return offset > 0.0f ? offset : 0.0f;
}

} // namespace

MinimapGeometry MinimapGeometry::of(float block_size, std::uint32_t start_x, std::uint32_t start_y) {
    return MinimapGeometry{
        engine::Vec2{static_cast<float>(start_x) * block_size, (block_rows - static_cast<float>(start_y)) * block_size},
        block_size / pixels_per_block};
}

engine::Vec2 MinimapGeometry::image_pixel(engine::Vec2 world) const {
    return engine::Vec2{offset_into_map((world.x - world_origin.x) / distance_per_pixel) + image_margin,
                        offset_into_map((world_origin.y - world.y) / distance_per_pixel) + image_margin};
}

engine::Vec2 clamp_minimap_scroll(engine::Vec2 scroll, engine::Vec2 image_size, engine::Vec2 view_size) {
    const engine::Vec2 limit = glm::max(image_size - view_size, engine::Vec2{0.0f});
    return engine::Vec2{std::clamp(scroll.x, 0.0f, limit.x), std::clamp(scroll.y, 0.0f, limit.y)};
}

engine::Vec2 minimap_marker_top_left(engine::Vec2 view_origin, engine::Vec2 p, engine::Vec2 scroll, engine::Vec2 size) {
    return view_origin + p - scroll - size * 0.5f;
}

float minimap_arrow_angle(engine::Vec3 viewing_direction) {
    const engine::Vec2 flat{viewing_direction.x, viewing_direction.z};
    const float length = glm::length(flat);
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return 0.0f;
    }
    return std::atan2(-flat.x / length, flat.y / length);
}

std::string minimap_coordinates(engine::Vec3 position) {
    return fmt::format("{:0>4}, {:0>4}", whole_metres(position.x), whole_metres(position.y));
}

} // namespace vosk_client
