/*
 * Maps a viewport pixel to a world-space ray and a world point to device coordinates, by running
 * camera transform, projection and division by w in opposite directions.
 */
#include "engine/render/camera_math.hpp"

#include <cmath>

namespace engine {

std::optional<Ray> viewport_to_world(const GlobalTransform& camera, const Projection& projection, Vec2 viewport_size,
                                     Vec2 position) {
    if (viewport_size.x <= 0.0f || viewport_size.y <= 0.0f || camera.determinant() == 0.0f) {
        return std::nullopt;
    }
    // Pixel y grows downwards and device y upwards, hence the flip: in a 200 × 100 viewport, pixel
    // (50, 25) becomes (-0.5, 0.5).
    const Vec2 ndc((position.x / viewport_size.x) * 2.0f - 1.0f, 1.0f - (position.y / viewport_size.y) * 2.0f);
    const Mat4 inverse = camera.compute_matrix() * glm::inverse(projection.matrix());
    const Vec4 near = inverse * Vec4(ndc, 1.0f, 1.0f);
    const Vec4 far = inverse * Vec4(ndc, 0.5f, 1.0f); // a finite point even with an infinite far plane
    if (near.w == 0.0f || far.w == 0.0f) {
        return std::nullopt;
    }
    const Vec3 a = Vec3(near) / near.w;
    const Vec3 b = Vec3(far) / far.w;
    const Vec3 d = b - a;
    const float len = glm::length(d);
    // Negated so that a NaN length is rejected too.
    if (!(len > 0.0f) || !std::isfinite(len)) {
        return std::nullopt;
    }
    return Ray{a, d / len};
}

std::optional<Vec3> world_to_ndc(const GlobalTransform& camera, const Projection& projection, Vec3 point) {
    const Vec4 clip = projection.matrix() * (camera.inverse().compute_matrix() * Vec4(point, 1.0f));
    // The negated test also turns away a NaN w, before the division.
    if (!(clip.w > 0.0f)) {
        return std::nullopt;
    }
    return Vec3(clip) / clip.w;
}

} // namespace engine
