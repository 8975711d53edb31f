#pragma once

// A view frustum as six planes (x·n + d ≥ 0 inside) taken from a view-projection matrix with a
// zero-to-one clip range (either depth direction), and the box test used for culling.

#include <array>

#include "engine/core/math.hpp"
#include "engine/transform/visibility.hpp"

namespace engine {

struct Frustum {
    std::array<Vec4, 6> planes{};

    [[nodiscard]] static Frustum from_view_projection(const Mat4& view_projection) noexcept;
    // Whether a local box under `model` may touch the frustum (conservative: a box near a corner
    // outside every plane's side but not inside may pass).
    [[nodiscard]] bool intersects_obb(const Aabb& aabb, const Mat4& model) const noexcept;
};

} // namespace engine
