/*
 * Builds a model's joints from a skeleton: one entity per bone and then one per dummy bone, with
 * an inverse bind matrix for each in the same order. That numbering runs through the code, so with
 * 20 bones dummy bone 3 is joint 23. Joint entities carry transforms local to their parent, while
 * the matrices come from a separate copy that is composed down the bone tree. Parents are plain
 * indices from the skeleton and may form a loop or point out of range; spawn_skeleton copes with
 * that, and skeleton_fault words the first problem it meets. Both find loops with
 * joints_on_cycles.
 */
#include <fmt/format.h>

#include "engine/transform/visibility.hpp"
#include "src/model_loader/model_loader.hpp"

namespace vosk_client {

namespace {

namespace vfr = vosk_file_readers;

// The parent of joint i (bones first, then dummy bones; both name a bone as parent).
std::size_t parent_of(const vfr::ZmdFile& skeleton, std::size_t joint) {
    const std::size_t bones = skeleton.bones.size();
    return joint < bones ? skeleton.bones[joint].parent : skeleton.dummy_bones[joint - bones].parent;
}

// Marks the joints that lie on a parent cycle (a root, whose parent is itself, is not a cycle).
// Linear: each joint is walked once.
std::vector<bool> joints_on_cycles(const vfr::ZmdFile& skeleton) {
    const std::size_t count = skeleton.bones.size() + skeleton.dummy_bones.size();
    enum : std::uint8_t { Unvisited, OnPath, Done };
    std::vector<std::uint8_t> state(count, Unvisited);
    std::vector<bool> on_cycle(count, false);
    std::vector<std::size_t> path;
    // With parents 0→0, 1→2, 2→1 and 3→1, the walk from 1 takes the path 1, 2 and meets 1 again,
    // so both are marked. The walk from 3 then stops at once on the finished joint 1, and 3 stays
    // unmarked because it only leads into the loop.
    for (std::size_t start = 0; start < count; ++start) {
        path.clear();
        std::size_t j = start;
        while (j < count && state[j] == Unvisited) {
            state[j] = OnPath;
            path.push_back(j);
            const std::size_t parent = parent_of(skeleton, j);
            // A root sets j to count, which ends the walk just as a parent index out of range
            // does.
            j = parent == j ? count : parent;
        }
        // Earlier paths have been set to Done, so an OnPath joint belongs to the current path and
        // the loop closes at j. Going back from the end of the path only as far as j leaves out
        // the joints that merely led there.
        if (j < count && state[j] == OnPath) {
            for (auto it = path.rbegin(); it != path.rend(); ++it) {
                on_cycle[*it] = true;
                if (*it == j) {
                    break;
                }
            }
        }
        for (const std::size_t p : path) {
            state[p] = Done;
        }
    }
    return on_cycle;
}

// Divides positions by 100 and maps the axes (x, y, z) to (x, z, -y), so (100, 200, 300) becomes
// (1, 3, -2). The mapping is a pure rotation of the axes, so the quaternion's vector part follows
// the same swap and w stays as it is.
engine::Transform local_transform(const vfr::ZmdBone& bone) {
    return engine::Transform{
        engine::Vec3(bone.position.x / 100.0f, bone.position.z / 100.0f, -bone.position.y / 100.0f),
        engine::quat_from_xyzw(bone.rotation.x, bone.rotation.z, -bone.rotation.y, bone.rotation.w),
        engine::Vec3(1.0f)};
}

} // namespace

// Turns the local transforms of the bones below bone_index into ones composed from that bone down,
// in place. The starting bone's own transform is taken as already composed, and bones that do not
// descend from it are left alone. Running it twice on the same list would apply the parents twice.
void transform_children(const vfr::ZmdFile& skeleton, std::vector<engine::Transform>& transforms,
                        std::size_t bone_index) {
    // The list may be longer than the bones, as in spawn_skeleton where the dummy bones follow;
    // those entries are not touched.
    const std::size_t bones = std::min(skeleton.bones.size(), transforms.size());
    if (bone_index >= bones) {
        return;
    }
    std::vector<std::vector<std::size_t>> children(bones);
    for (std::size_t j = 0; j < bones; ++j) {
        const std::size_t parent = skeleton.bones[j].parent;
        if (parent != j && parent < bones) {
            children[parent].push_back(j);
        }
    }
    std::vector<bool> visited(bones, false);
    std::vector<std::size_t> stack{bone_index};
    visited[bone_index] = true;
    // A bone is composed before it is pushed, so its children always multiply by a finished
    // parent, even when a child has a lower index than its parent. The visited marks keep a loop
    // of parents from composing a bone again or running forever.
    while (!stack.empty()) {
        const std::size_t parent = stack.back();
        stack.pop_back();
        for (const std::size_t j : children[parent]) {
            if (!visited[j]) {
                visited[j] = true;
                transforms[j] = transforms[parent].mul_transform(transforms[j]);
                stack.push_back(j);
            }
        }
    }
}

// Returns a message for the first joint with an unusable parent, or nothing when all pass. A root
// that names itself is no fault.
std::optional<std::string> skeleton_fault(const vfr::ZmdFile& skeleton) {
    const std::size_t count = skeleton.bones.size() + skeleton.dummy_bones.size();
    const std::vector<bool> on_cycle = joints_on_cycles(skeleton);
    for (std::size_t j = 0; j < count; ++j) {
        const std::size_t parent = parent_of(skeleton, j);
        // Dummy bones face the stricter limit and are numbered within their own list here: with 3
        // bones, joint 3 naming parent 3 is reported as dummy bone 0.
        if (j >= skeleton.bones.size() && parent >= skeleton.bones.size()) {
            return fmt::format("dummy bone {} names bone {} as parent, beyond the {} bones", j - skeleton.bones.size(),
                               parent, skeleton.bones.size());
        }
        if (parent >= count) {
            return fmt::format("joint {} names joint {} as parent, beyond the {} joints", j, parent, count);
        }
        if (on_cycle[j]) {
            return fmt::format("joint {} lies on a cycle of parents; such joints hang under the model", j);
        }
    }
    return std::nullopt;
}

engine::SkinnedMesh spawn_skeleton(engine::Commands& commands, engine::Entity model_entity,
                                   const vfr::ZmdFile& skeleton,
                                   engine::Assets<engine::SkinnedMeshInverseBindposes>& inverse_bindposes) {
    const std::size_t bones = skeleton.bones.size();
    const std::size_t count = bones + skeleton.dummy_bones.size();
    engine::SkinnedMesh skin;
    std::vector<engine::Transform> transforms;
    skin.joints.reserve(count);
    transforms.reserve(count);
    // All joints are spawned before any is parented, since a parent may have a higher index than
    // its child.
    for (std::size_t j = 0; j < count; ++j) {
        const engine::Transform local =
            local_transform(j < bones ? skeleton.bones[j] : skeleton.dummy_bones[j - bones]);
        skin.joints.push_back(
            commands
                .spawn(local, engine::GlobalTransform(), engine::Visibility::Inherited, engine::ComputedVisibility{})
                .id());
        transforms.push_back(local);
    }
    // The entities already hold their local transforms; only this copy is composed, for the bind
    // matrices.
    transform_children(skeleton, transforms, 0);
    for (std::size_t k = 0; k < skeleton.dummy_bones.size(); ++k) {
        const std::size_t parent = skeleton.dummy_bones[k].parent;
        if (parent < bones) {
            transforms[bones + k] = transforms[bones + k].mul_transform(transforms[parent]);
        }
    }
    engine::SkinnedMeshInverseBindposes inverse;
    inverse.matrices.reserve(count);
    for (const engine::Transform& t : transforms) {
        inverse.matrices.push_back(glm::inverse(t.compute_matrix()));
    }
    skin.inverse_bindposes = inverse_bindposes.add(std::move(inverse));
    const std::vector<bool> on_cycle = joints_on_cycles(skeleton);
    for (std::size_t j = 0; j < count; ++j) {
        const std::size_t parent = parent_of(skeleton, j);
        // Roots, joints with a parent out of range and joints on a loop go under the model entity.
        // Without the last test the joints of a loop would be each other's ancestors and never
        // hang below the model.
        const bool attached = parent != j && parent < count && !on_cycle[j];
        commands.entity(attached ? skin.joints[parent] : model_entity).add_child(skin.joints[j]);
    }
    return skin;
}

} // namespace vosk_client
