#pragma once

// A view frustum as six planes (x·n + d ≥ 0 inside) taken from a view-projection matrix with a
// zero-to-one clip range (either depth direction), and the box test used for culling.

#include <array>
#include <cstdint>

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

// A frustum's planes four at a time, made once for the boxes of a view: each lane takes the
// plane's dot products and sums in the order of glm::dot and of the one-plane test, so the answer
// is the one that test gives. Planes 4 and 5 share their lanes with two planes of zeros, which
// every box passes.
class FrustumLanes {
public:
    explicit FrustumLanes(const Frustum& frustum) noexcept;

    // `Frustum::intersects_obb` of the box under `model`'s matrix, taken from the affine transform
    // without the 4 × 4 matrix (the same products and sums, so the same answer).
    [[nodiscard]] bool intersects_obb(const Aabb& aabb, const Affine3& model) const noexcept {
        const Mat3& m = model.matrix3;
        const Vec3 center = (m[0] * aabb.center.x + m[1] * aabb.center.y) + (m[2] * aabb.center.z + model.translation);
        return intersects(center, m[0] * aabb.half_extents.x, m[1] * aabb.half_extents.y, m[2] * aabb.half_extents.z);
    }
    // The box of centre `center` and half axes `ax`, `ay`, `az` in world space.
    [[nodiscard]] bool intersects(const Vec3& center, const Vec3& ax, const Vec3& ay, const Vec3& az) const noexcept {
        const Splat c(center), x(ax), y(ay), z(az);
        for (const Group& g : groups_) {
            const auto dot = [&](const Splat& v) { return g.nx * v.x + g.ny * v.y + g.nz * v.z; };
            const Lanes radius = magnitude(dot(x)) + magnitude(dot(y)) + magnitude(dot(z));
            const Mask outside = dot(c) + g.d + radius < Lanes{};
            if (any(outside)) {
                return false;
            }
        }
        return true;
    }

private:
    using Lanes = float __attribute__((vector_size(16)));
    using Mask = std::int32_t __attribute__((vector_size(16)));
    struct Group {
        Lanes nx, ny, nz, d;
    };
    // A vector's coordinates, each in every lane.
    struct Splat {
        explicit Splat(const Vec3& v) noexcept : x{v.x, v.x, v.x, v.x}, y{v.y, v.y, v.y, v.y}, z{v.z, v.z, v.z, v.z} {}
        Lanes x, y, z;
    };
    static bool any(Mask m) noexcept {
#if defined(__SSE__)
        return __builtin_ia32_movmskps(reinterpret_cast<Lanes>(m)) != 0; // one instruction
#else
        return (m[0] | m[1] | m[2] | m[3]) != 0;
#endif
    }
    static Lanes magnitude(Lanes v) noexcept {
        return reinterpret_cast<Lanes>(reinterpret_cast<Mask>(v) & Mask{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX});
    }
    std::array<Group, 2> groups_{};
};

} // namespace engine
