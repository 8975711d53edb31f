/*
 * Geometry and spawning shared by the collider systems. Part boxes are merged into one union, its
 * centre is carried into the space of a skeleton's root bone where there is one, and a cuboid
 * entity is then spawned under the given parent.
 */
#include "src/systems/models/model_collider.hpp"

#include <cmath>

#include <glm/common.hpp>

#include "src/components/collider.hpp"

namespace vosk_client {

void PartBounds::merge(engine::Vec3 min, engine::Vec3 max) {
    // The first box is taken as it is, since merging with the zero start values would stretch the
    // union to the origin: a single part from y 1 to 2 would give 0 to 2.
    min_ = merged_ ? glm::min(min_, min) : min;
    max_ = merged_ ? glm::max(max_, max) : max;
    merged_ = true;
}

std::optional<engine::Transform> skinned_collider_transform(const engine::SkinnedMeshInverseBindposes* poses,
                                                            engine::Vec3 centre) {
    if (poses == nullptr || poses->matrices.empty()) {
        return std::nullopt;
    }
    const engine::Mat4& m = poses->matrices.front();
    // The fourth column of the matrix is the translation.
    const engine::Affine3 root{engine::Mat3(m), engine::Vec3(m[3])};
    const engine::ScaleRotationTranslation srt = root.to_scale_rotation_translation();
    // A degenerate pose (zero axis, NaN) has no rotation to speak of: no collider rather than NaNs.
    for (int axis = 0; axis < 3; ++axis) {
        if (!std::isfinite(srt.scale[axis]) || srt.scale[axis] == 0.0f || !std::isfinite(srt.translation[axis])) {
            return std::nullopt;
        }
    }
    engine::Transform out;
    // Scale, then rotate, then move: with scale 1, no rotation and translation (0, -1, 0), a
    // centre at (0, 1.5, 0) lands at (0, 0.5, 0).
    out.translation = srt.translation + srt.rotation * (srt.scale * centre);
    out.rotation = engine::quat_from_xyzw(0.0f, 0.0f, 0.70710677f, 0.70710677f);
    return out;
}

engine::Entity spawn_model_collider(engine::Commands& commands, engine::Entity owner, engine::Entity parent,
                                    engine::Vec3 half_extents, engine::CollisionGroups groups,
                                    const engine::Transform& transform) {
    // ColliderParent names the entity the collider stands for, while the hierarchy parent below
    // decides what it moves with; the two may differ.
    const engine::Entity collider = commands
                                        .spawn(ColliderParent{owner}, engine::Collider{engine::Cuboid{half_extents}},
                                               groups, transform, engine::GlobalTransform{})
                                        .id();
    commands.entity(parent).add_child(collider);
    return collider;
}

} // namespace vosk_client
