#pragma once

// Local and world transforms, in metres. `Transform` is relative to the parent (or the world for a
// root); `GlobalTransform` is the propagated world transform, identity until the first propagation
// after the entity appears (see propagate.hpp).

#include "engine/core/math.hpp"

namespace engine {

struct Transform {
    Vec3 translation{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};

    static Transform from_xyz(float x, float y, float z) noexcept { return from_translation(Vec3(x, y, z)); }
    static Transform from_translation(Vec3 t) noexcept {
        return Transform{t, Quat(1.0f, 0.0f, 0.0f, 0.0f), Vec3(1.0f)};
    }
    static Transform from_rotation(Quat r) noexcept { return Transform{Vec3(0.0f), r, Vec3(1.0f)}; }
    static Transform from_scale(Vec3 s) noexcept { return Transform{Vec3(0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f), s}; }

    // this × child: t = A.t + A.r·(A.s·B.t), r = A.r·B.r, s = A.s·B.s.
    [[nodiscard]] Transform mul_transform(const Transform& child) const noexcept {
        return Transform{translation + rotation * (scale * child.translation), rotation * child.rotation,
                         scale * child.scale};
    }
    [[nodiscard]] Vec3 transform_point(Vec3 p) const noexcept { return translation + rotation * (scale * p); }
    [[nodiscard]] Affine3 compute_affine() const noexcept {
        return Affine3::from_scale_rotation_translation(scale, rotation, translation);
    }
    [[nodiscard]] Mat4 compute_matrix() const noexcept { return compute_affine().to_mat4(); }
    bool operator==(const Transform&) const = default;
};

class GlobalTransform {
public:
    GlobalTransform() = default;
    explicit GlobalTransform(const Affine3& affine) noexcept : affine_(affine) {}
    explicit GlobalTransform(const Transform& t) noexcept : affine_(t.compute_affine()) {}

    [[nodiscard]] const Affine3& affine() const noexcept { return affine_; }
    [[nodiscard]] Vec3 translation() const noexcept { return affine_.translation; }
    [[nodiscard]] Mat4 compute_matrix() const noexcept { return affine_.to_mat4(); }

    [[nodiscard]] GlobalTransform mul_transform(const Transform& child) const noexcept {
        return GlobalTransform(affine_ * child.compute_affine());
    }
    [[nodiscard]] GlobalTransform operator*(const GlobalTransform& rhs) const noexcept {
        return GlobalTransform(affine_ * rhs.affine_);
    }
    [[nodiscard]] Vec3 transform_point(Vec3 p) const noexcept { return affine_.transform_point(p); }

    // Takes the sign of the determinant into account (a mirrored transform gives a negative x scale).
    [[nodiscard]] ScaleRotationTranslation to_scale_rotation_translation() const noexcept {
        return affine_.to_scale_rotation_translation();
    }
    [[nodiscard]] Transform compute_transform() const noexcept {
        const ScaleRotationTranslation srt = to_scale_rotation_translation();
        return Transform{srt.translation, srt.rotation, srt.scale};
    }
    // The lengths of the three basis vectors (unsigned scale).
    [[nodiscard]] Vec3 axis_lengths() const noexcept {
        return Vec3(glm::length(affine_.matrix3[0]), glm::length(affine_.matrix3[1]), glm::length(affine_.matrix3[2]));
    }
    [[nodiscard]] float determinant() const noexcept { return affine_.determinant(); }
    // Undefined for a singular transform (a zero scale).
    [[nodiscard]] GlobalTransform inverse() const noexcept { return GlobalTransform(affine_.inverse()); }

    bool operator==(const GlobalTransform&) const = default;

private:
    Affine3 affine_;
};

} // namespace engine
