#pragma once

// The direction the physics tests cast their rays in: straight down onto their floors.

#include "engine/core/math.hpp"

namespace engine::physics_test {

inline const Vec3 down(0.0f, -1.0f, 0.0f);

} // namespace engine::physics_test
