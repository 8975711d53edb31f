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
    f.planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r2, r3 - r2};
    for (Vec4& p : f.planes) {
        const float len = glm::length(Vec3(p));
        if (len > 0.0f) {
            p /= len;
        }
    }
    return f;
}

// Four planes at a time: each lane takes the plane's dot products and sums in the order of
// glm::dot and of the one-plane test, so the answer is the one that test gives; it runs for every
// mesh in view, every frame. Planes 4 and 5 share their lanes with two planes of zeros, which every
// box passes.
bool Frustum::intersects_obb(const Aabb& aabb, const Mat4& model) const noexcept {
    using Lanes = float __attribute__((vector_size(16)));
    using Mask = std::int32_t __attribute__((vector_size(16)));
    const Vec3 center = Vec3(model * Vec4(aabb.center, 1.0f));
    const Vec3 ax = Vec3(model[0]) * aabb.half_extents.x;
    const Vec3 ay = Vec3(model[1]) * aabb.half_extents.y;
    const Vec3 az = Vec3(model[2]) * aabb.half_extents.z;
    const auto magnitude = [](Lanes v) {
        return reinterpret_cast<Lanes>(reinterpret_cast<Mask>(v) & Mask{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX});
    };
    for (std::size_t first = 0; first < planes.size(); first += 4) {
        Lanes nx{}, ny{}, nz{}, d{};
        for (std::size_t k = 0; k < 4 && first + k < planes.size(); ++k) {
            nx[k] = planes[first + k].x;
            ny[k] = planes[first + k].y;
            nz[k] = planes[first + k].z;
            d[k] = planes[first + k].w;
        }
        const auto dot = [&](const Vec3& v) { return nx * v.x + ny * v.y + nz * v.z; };
        const Lanes radius = magnitude(dot(ax)) + magnitude(dot(ay)) + magnitude(dot(az));
        const Mask outside = dot(center) + d + radius < Lanes{};
        if ((outside[0] | outside[1] | outside[2] | outside[3]) != 0) {
            return false;
        }
    }
    return true;
}

Mat4 Projection::matrix() const noexcept {
    if (const auto* p = std::get_if<PerspectiveProjection>(&value)) {
        // Swapping near and far gives reversed depth.
        return glm::perspectiveRH_ZO(p->fov_y, p->aspect, p->far, p->near);
    }
    const auto& o = std::get<OrthographicProjection>(value);
    return glm::orthoRH_ZO(o.left, o.right, o.bottom, o.top, o.far, o.near);
}

} // namespace engine
