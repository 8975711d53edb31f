#pragma once

// Camera ray and projection helpers for picking and screen-anchored drawing. Viewport positions
// are in physical pixels with (0, 0) at the top-left corner; normalised device coordinates use
// reversed depth (near 1, far 0). Pure functions.

#include <optional>

#include "engine/core/math.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"

namespace engine {

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, -1.0f}; // unit
};

// The ray from the near plane through a viewport pixel; none for an empty viewport or a singular
// camera transform.
std::optional<Ray> viewport_to_world(const GlobalTransform& camera, const Projection& projection, Vec2 viewport_size,
                                     Vec2 position);

// A world point in normalised device coordinates; none when it is at or behind the camera plane.
std::optional<Vec3> world_to_ndc(const GlobalTransform& camera, const Projection& projection, Vec3 point);

} // namespace engine
