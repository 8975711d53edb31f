#pragma once

// Where things stand on the minimap. The map image shows a zone's blocks from its start block (sx,
// sy) on, 64 image pixels per block, beginning 64 pixels in from the image's top-left corner; world
// x grows to the right and world y upwards. Pure functions.

#include <cstdint>
#include <string>

#include "engine/core/math.hpp"
#include "engine/gui/gui_types.hpp"

namespace vosk_client {

struct MinimapGeometry {
    engine::Vec2 world_origin{0.0f}; // world x of the map's left edge, world y of its top edge
    float distance_per_pixel = 1.0f; // world units per image pixel

    // For a zone of `block_size` world units per block whose map starts at block (sx, sy).
    [[nodiscard]] static MinimapGeometry of(float block_size, std::uint32_t start_x, std::uint32_t start_y);

    // The image pixel of a world position; positions left of or above the mapped area, and
    // coordinates that are not numbers, stand on its edge (pixel 64), never beyond it.
    [[nodiscard]] engine::Vec2 image_pixel(engine::Vec2 world) const;
};

// The scroll kept inside the image: per axis 0 … max(image − view, 0).
[[nodiscard]] engine::Vec2 clamp_minimap_scroll(engine::Vec2 scroll, engine::Vec2 image_size, engine::Vec2 view_size);

// The top-left corner on screen of a marker of `size` centred on image pixel `p`, for a map view whose
// top-left is `view_origin`; `scroll` is the image pixel at that corner.
[[nodiscard]] engine::Vec2 minimap_marker_top_left(engine::Vec2 view_origin, engine::Vec2 p, engine::Vec2 scroll,
                                                   engine::Vec2 size);

// The arrow's turn in radians from the camera's viewing direction (world x, z): 0 looking along +z
// (down the map), −π/2 along +x (right on the map); 0 when the direction has no horizontal part.
[[nodiscard]] float minimap_arrow_angle(engine::Vec3 viewing_direction);

// The coordinate bar's text: the position in metres, whole numbers, at least four digits each.
[[nodiscard]] std::string minimap_coordinates(engine::Vec3 position);

} // namespace vosk_client
