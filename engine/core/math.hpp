#pragma once

// GLM behind short names. Column vectors, right-handed, column-major matrices. `glm::quat`'s
// constructor takes (w, x, y, z); data written as (x, y, z, w) goes through `quat_from_xyzw`.

#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

inline Quat quat_from_xyzw(float x, float y, float z, float w) noexcept {
    return Quat(w, x, y, z);
}

// Every component a number and not infinite.
inline bool is_finite(Vec3 v) noexcept {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool is_finite(Quat q) noexcept {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

struct ScaleRotationTranslation {
    Vec3 scale{1.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 translation{0.0f};
};

// An affine transform: a 3×3 linear part and a translation (a 3×4 matrix).
struct Affine3 {
    Mat3 matrix3{1.0f};
    Vec3 translation{0.0f};

    static Affine3 from_scale_rotation_translation(Vec3 scale, Quat rotation, Vec3 translation) noexcept {
        Mat3 m = glm::mat3_cast(rotation);
        m[0] *= scale.x;
        m[1] *= scale.y;
        m[2] *= scale.z;
        return Affine3{m, translation};
    }

    [[nodiscard]] Vec3 transform_point(Vec3 p) const noexcept { return matrix3 * p + translation; }
    [[nodiscard]] Vec3 transform_vector3(Vec3 v) const noexcept { return matrix3 * v; }
    [[nodiscard]] Affine3 operator*(const Affine3& rhs) const noexcept {
        return Affine3{matrix3 * rhs.matrix3, matrix3 * rhs.translation + translation};
    }
    [[nodiscard]] float determinant() const noexcept { return glm::determinant(matrix3); }
    // Undefined for a singular matrix (determinant 0).
    [[nodiscard]] Affine3 inverse() const noexcept {
        const Mat3 inv = glm::inverse(matrix3);
        return Affine3{inv, -(inv * translation)};
    }
    [[nodiscard]] Mat4 to_mat4() const noexcept {
        Mat4 m(matrix3);
        m[3] = Vec4(translation, 1.0f);
        return m;
    }
    // A negative determinant is carried by the x scale, so the rotation stays proper.
    [[nodiscard]] ScaleRotationTranslation to_scale_rotation_translation() const noexcept {
        const float sign = determinant() < 0.0f ? -1.0f : 1.0f;
        const Vec3 scale(glm::length(matrix3[0]) * sign, glm::length(matrix3[1]), glm::length(matrix3[2]));
        const Mat3 rot(matrix3[0] / scale.x, matrix3[1] / scale.y, matrix3[2] / scale.z);
        return {scale, glm::normalize(glm::quat_cast(rot)), translation};
    }
    bool operator==(const Affine3&) const = default;
};

} // namespace engine
