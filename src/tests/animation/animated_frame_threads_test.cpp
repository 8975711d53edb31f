// The animated frame (posing, transform propagation, visibility and extraction of skinned parts)
// gives the same bytes with the compute pool's threads as on the caller's thread alone.

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/asset/assets.hpp"
#include "engine/render/components.hpp"
#include "engine/render/render_world.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/visibility.hpp"
#include "src/animation/animation_state.hpp"
#include "src/model_loader/model_loader.hpp"
#include "src/render/object_material.hpp"
#include "testing/app/test_app.hpp"
#include "testing/render/animated_frame_app.hpp"

namespace vosk_client {
namespace {

namespace vfr = vosk_file_readers;

constexpr std::size_t frame_models = 150; // several batches of skins and of joint matrices

// A chain of `joints` bones with a branch from the second one.
vfr::ZmdFile frame_skeleton(std::size_t joints) {
    vfr::ZmdFile zmd;
    for (std::size_t j = 0; j < joints; ++j) {
        vfr::ZmdBone bone;
        bone.parent = static_cast<std::uint16_t>(j == 0 ? 0 : (j % 4 == 0 ? 1 : j - 1));
        bone.position = {j == 0 ? 0.0f : 1.0f, 0.5f * static_cast<float>(j % 3), 2.0f};
        zmd.bones.push_back(bone);
    }
    return zmd;
}

// Random frames; `short_bone` has one frame only, so that skins of its motion are posed joint by
// joint with the checks.
ZmoAsset frame_motion(std::mt19937& rng, std::size_t bones, std::size_t frames, std::size_t short_bone) {
    const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    ZmoAsset m;
    m.num_frames = frames;
    m.fps = 30;
    m.interpolation_interval = 0.1f; // the first frames blend in
    m.bones.resize(bones);
    for (std::size_t b = 0; b < bones; ++b) {
        for (std::size_t f = 0; f < (b == short_bone ? 1 : frames); ++f) {
            m.bones[b].translation.emplace_back(uniform(-2, 2), uniform(-2, 2), uniform(-2, 2));
            m.bones[b].rotation.push_back(
                glm::angleAxis(uniform(-3, 3), glm::normalize(engine::Vec3(uniform(0.1f, 1), uniform(-1, 1), 1))));
        }
    }
    return m;
}

engine::Mesh frame_part_mesh(float z) {
    engine::Mesh m;
    m.insert_attribute(engine::mesh_attribute::Position,
                       std::vector<engine::Vec3>{{-0.3f, 0.0f, z}, {0.3f, 0.0f, z}, {0.3f, 0.6f, z}});
    m.insert_attribute(engine::mesh_attribute::Normal, std::vector<engine::Vec3>(3, engine::Vec3(0, 0, 1)));
    m.insert_attribute(engine::mesh_attribute::Uv0, std::vector<engine::Vec2>{{0, 1}, {1, 1}, {1, 0}});
    m.indices = std::vector<std::uint16_t>{0, 1, 2};
    return m;
}

// What a frame wrote: every joint's local and global transform and every extracted mesh and joint
// matrix, as bytes.
struct FrameBytes {
    std::vector<unsigned char> locals;
    std::vector<unsigned char> globals;
    std::vector<unsigned char> meshes;
    std::vector<unsigned char> matrices;
};

template <class T>
void append_bytes(std::vector<unsigned char>& out, const T& value) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

struct AnimatedFrames {
    engine::TestApp app;
    std::vector<engine::Entity> joints;

    // `shared_skeletons`: one skeleton is posed by a second animation too, on an entity of its own
    // just before its model's in query order: the last skin of the caller's share on three threads
    // and the first of the next thread's (151 skins in four parts), so that on threads the model's
    // own animation would mostly write the joints first.
    explicit AnimatedFrames(std::size_t compute_threads, bool shared_skeletons = false) {
        vosk_testing_render::build_animated_frame_app(app, compute_threads, engine::Vec3(10.0f, 8.0f, 30.0f));
        engine::World& world = app.world();
        std::mt19937 rng(2512);
        const std::size_t none = SIZE_MAX;
        auto& motions = *world.resource_mut<engine::Assets<ZmoAsset>>();
        const engine::Handle<ZmoAsset> played[] = {motions.add(frame_motion(rng, 25, 30, none)),
                                                   motions.add(frame_motion(rng, 25, 12, 7)),
                                                   motions.add(frame_motion(rng, 9, 20, none))};
        std::vector<engine::Handle<engine::Mesh>> meshes;
        for (int p = 0; p < 2; ++p) {
            meshes.push_back(world.resource_mut<engine::Assets<engine::Mesh>>()->add(frame_part_mesh(0.1f * p)));
        }
        const auto material = world.resource_mut<engine::Assets<ObjectMaterial>>()->add(ObjectMaterial{});
        const vfr::ZmdFile skeletons[] = {frame_skeleton(25), frame_skeleton(12), frame_skeleton(30)};
        engine::CommandBuffer buffer;
        engine::Commands commands(world, buffer);
        auto& poses = *world.resource_mut<engine::Assets<engine::SkinnedMeshInverseBindposes>>();
        for (std::size_t m = 0; m < frame_models; ++m) {
            const engine::Entity model =
                commands
                    .spawn(engine::Transform::from_xyz(static_cast<float>(m % 15), 0.0f, -static_cast<float>(m / 15)),
                           engine::GlobalTransform(), engine::Visibility::Inherited, engine::ComputedVisibility{})
                    .id();
            engine::SkinnedMesh skin = spawn_skeleton(commands, model, skeletons[m % 3], poses);
            joints.insert(joints.end(), skin.joints.begin(), skin.joints.end());
            for (const auto& mesh : meshes) {
                const engine::Entity part =
                    commands
                        .spawn(mesh, material, skin, engine::Transform(), engine::GlobalTransform(),
                               engine::Visibility::Inherited, engine::ComputedVisibility{})
                        .id();
                commands.entity(model).add_child(part);
            }
            if (shared_skeletons && m == 36) {
                commands.spawn(engine::SkinnedMesh(skin), SkeletalAnimation::repeat(played[1], std::nullopt));
            }
            commands.entity(model).insert(std::move(skin),
                                          SkeletalAnimation::repeat(played[(m / 2) % 3], std::nullopt));
        }
        buffer.apply(world);
    }

    FrameBytes step(double seconds) {
        EXPECT_TRUE(app.step(seconds));
        FrameBytes out;
        engine::World& world = app.world();
        for (const engine::Entity joint : joints) {
            append_bytes(out.locals, *world.get<engine::Transform>(joint));
            append_bytes(out.globals, *world.get<engine::GlobalTransform>(joint));
        }
        const auto& rw = *world.resource<engine::RenderWorld>();
        for (const engine::ExtractedMesh& mesh : rw.meshes) {
            append_bytes(out.meshes, mesh.entity);
            append_bytes(out.meshes, mesh.joint_offset);
            append_bytes(out.meshes, mesh.joint_count);
        }
        for (const engine::Mat4& matrix : rw.joints) {
            append_bytes(out.matrices, matrix);
        }
        return out;
    }
};

TEST(AnimatedFrameThreads, every_joint_and_matrix_is_the_same_to_the_bit_as_on_one_thread) {
    const double steps[] = {1.0 / 60.0, 0.03, 0.004, 0.05, 1.0 / 60.0, 0.2, 0.011};
    AnimatedFrames one(0);
    std::vector<FrameBytes> expected;
    for (const double seconds : steps) {
        expected.push_back(one.step(seconds));
    }
    ASSERT_EQ(expected.back().matrices.size(), one.joints.size() * sizeof(engine::Mat4)) << "every skin in view";
    for (const std::size_t threads : {1, 3}) {
        AnimatedFrames many(threads);
        for (std::size_t s = 0; s < std::size(steps); ++s) {
            const FrameBytes got = many.step(steps[s]);
            EXPECT_TRUE(got.locals == expected[s].locals) << threads << " threads, frame " << s;
            EXPECT_TRUE(got.globals == expected[s].globals) << threads << " threads, frame " << s;
            EXPECT_TRUE(got.meshes == expected[s].meshes) << threads << " threads, frame " << s;
            EXPECT_TRUE(got.matrices == expected[s].matrices) << threads << " threads, frame " << s;
        }
    }
}

// Two animations on one skeleton: the second one's pose wins (or blends from the first's), as on
// one thread, where the two on threads of their own would write the same joints at once.
TEST(AnimatedFrameThreads, a_skeleton_posed_by_two_animations_gets_the_poses_of_one_thread) {
    const double steps[] = {1.0 / 60.0, 0.03, 0.2, 0.011};
    AnimatedFrames one(0, true);
    AnimatedFrames many(3, true);
    for (std::size_t s = 0; s < std::size(steps); ++s) {
        const FrameBytes expected = one.step(steps[s]);
        const FrameBytes got = many.step(steps[s]);
        EXPECT_TRUE(got.locals == expected.locals) << "frame " << s;
        EXPECT_TRUE(got.matrices == expected.matrices) << "frame " << s;
    }
}

} // namespace
} // namespace vosk_client
