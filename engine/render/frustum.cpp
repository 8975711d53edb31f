/*
 * Turns a projection into a reversed-depth matrix, takes the six planes of a view-projection
 * matrix, and tests oriented boxes against them by way of FrustumLanes, which holds the planes
 * regrouped by coordinate.
 */
#include "engine/render/frustum.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/components.hpp"

namespace engine {

Frustum Frustum::from_view_projection(const Mat4& m) noexcept {
    const Vec4 r0 = glm::row(m, 0);
    const Vec4 r1 = glm::row(m, 1);
    const Vec4 r2 = glm::row(m, 2);
    const Vec4 r3 = glm::row(m, 3);
    Frustum f;
    // Clip space keeps -w ≤ x ≤ w, -w ≤ y ≤ w and 0 ≤ z ≤ w; x ≥ -w, for one, becomes (r3 + r0)·p
    // ≥ 0.
    f.planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r2, r3 - r2};
    for (Vec4& p : f.planes) {
        const float len = glm::length(Vec3(p));
        // A plane without a normal stays unscaled, as dividing by zero would fill it with NaN or
        // infinity.
        if (len > 0.0f) {
            p /= len;
        }
    }
    return f;
}

FrustumLanes::FrustumLanes(const Frustum& frustum) noexcept {
    for (std::size_t i = 0; i < frustum.planes.size(); ++i) {
        // Plane 5 lands in group 1, lane 1.
        Group& g = groups_[i / 4];
        g.nx[i % 4] = frustum.planes[i].x;
        g.ny[i % 4] = frustum.planes[i].y;
        g.nz[i % 4] = frustum.planes[i].z;
        g.d[i % 4] = frustum.planes[i].w;
    }
}

bool Frustum::intersects_obb(const Aabb& aabb, const Mat4& model) const noexcept {
    const Vec3 center = Vec3(model * Vec4(aabb.center, 1.0f));
    // The scaled columns are the box's half axes in world space, so `model` must be affine.
    return FrustumLanes(*this).intersects(center, Vec3(model[0]) * aabb.half_extents.x,
                                          Vec3(model[1]) * aabb.half_extents.y, Vec3(model[2]) * aabb.half_extents.z);
}

Mat4 Projection::matrix() const noexcept {
    if (const auto* p = std::get_if<PerspectiveProjection>(&value)) {
        // Swapping near and far gives reversed depth.
        return glm::perspectiveRH_ZO(p->fov_y, p->aspect, p->far, p->near);
    }
    const auto& o = std::get<OrthographicProjection>(value);
    // Swapped here too: depth is 1 at `o.near` and 0 at `o.far`.
    return glm::orthoRH_ZO(o.left, o.right, o.bottom, o.top, o.far, o.near);
}

} // namespace engine
