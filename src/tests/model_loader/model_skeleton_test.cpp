/*
 * Checks how a ZMD skeleton becomes joint entities with inverse bind matrices, and how the parts
 * of a ZSC object attach to those joints or to the model entity. Each test fills file structures
 * in memory, spawns through ModelTestApp::spawn, which applies the queued commands before it
 * returns, and then reads components and assets back from the world. Joint indices run over the
 * bones first and then the dummy bones. File positions are centimetres with Z up, so (x, y, z)
 * becomes (x, z, -y) / 100.
 */
#include <gtest/gtest.h>

#include "src/tests/model_loader/model_test_fixture.hpp"

namespace vosk_client {
namespace {

using testing::ModelTestApp;
using testing::PartAttachment;
namespace vfr = vosk_file_readers;

// Takes file units and axes. The rotation is stored x, y, z, w, so the default {0, 0, 0, 1} means
// no turn.
vfr::ZmdBone bone(std::uint16_t parent, vfr::Vec3<float> position, vfr::Quat4<float> rotation = {0, 0, 0, 1}) {
    return vfr::ZmdBone{parent, position, rotation};
}

TEST(SpawnSkeleton, builds_joints_with_bind_poses_under_the_model) {
    ModelTestApp app;
    vfr::ZmdFile skeleton;
    const float s = std::sqrt(0.5f); // a quarter turn about the file's z axis, the world's y axis
    // Bone 0 names itself as parent, which marks the root. The turn sits on bone 1, so it must
    // show in the position of bone 2 but not in that of bone 1.
    skeleton.bones = {bone(0, {100, 0, 0}), bone(0, {0, 0, 200}, {0, 0, s, s}), bone(1, {100, 0, 0})};
    skeleton.dummy_bones = {bone(2, {0, 100, 0})};
    const engine::Entity model = app.world().spawn(engine::Transform());
    const engine::SkinnedMesh skin = app.spawn(
        [&](ModelSpawnContext& c) { return spawn_skeleton(c.commands, model, skeleton, c.inverse_bindposes); });
    ASSERT_EQ(skin.joints.size(), 4u);
    EXPECT_EQ(app.parent_of(skin.joints[0]), model);
    EXPECT_EQ(app.parent_of(skin.joints[1]), skin.joints[0]);
    EXPECT_EQ(app.parent_of(skin.joints[2]), skin.joints[1]);
    EXPECT_EQ(app.parent_of(skin.joints[3]), skin.joints[2]);
    // Joints keep their local poses, converted to metres and Y up.
    EXPECT_EQ(app.world().get<engine::Transform>(skin.joints[1])->translation, engine::Vec3(0, 2, 0));
    EXPECT_EQ(app.world().get<engine::Transform>(skin.joints[3])->translation, engine::Vec3(0, 0, -1));

    const auto* inverse =
        app.world().resource<engine::Assets<engine::SkinnedMeshInverseBindposes>>()->get(skin.inverse_bindposes);
    ASSERT_NE(inverse, nullptr);
    ASSERT_EQ(inverse->matrices.size(), 4u);
    // Bone 2 sits at bone 0 + bone 1 + bone 1's turn applied to (1, 0, 0): (1, 2, 0) + (0, 0, -1).
    const engine::Vec4 origin = glm::inverse(inverse->matrices[2]) * engine::Vec4(0, 0, 0, 1);
    EXPECT_NEAR(origin.x, 1.0f, 1e-5f);
    EXPECT_NEAR(origin.y, 2.0f, 1e-5f);
    EXPECT_NEAR(origin.z, -1.0f, 1e-5f);
    // A dummy's bind pose puts its own transform before its parent's (dummy × parent).
    const engine::Vec4 dummy = glm::inverse(inverse->matrices[3]) * engine::Vec4(0, 0, 0, 1);
    // The parent's bind position is (1, 2, -1) and the dummy adds (0, 0, -1) unturned, giving z =
    // -2. In the usual order, parent × dummy, the quarter turn would swing the offset to (-1, 0,
    // 0) and z would stay at -1, so this number tells the two orders apart.
    EXPECT_NEAR(dummy.z, -1.0f - 1.0f, 1e-5f);
}

// A pass in file order would reach bone 1 before its parent's pose is known, so the bind pose has
// to follow the parent links instead of the storage order.
TEST(SpawnSkeleton, a_parent_stored_after_its_child_still_leads_the_bind_pose) {
    ModelTestApp app;
    vfr::ZmdFile skeleton;
    // Bone 1 hangs on bone 2, which comes later in the file and hangs on bone 0.
    skeleton.bones = {bone(0, {100, 0, 0}), bone(2, {0, 0, 300}), bone(0, {0, 0, 200})};
    const engine::Entity model = app.world().spawn(engine::Transform());
    const engine::SkinnedMesh skin = app.spawn(
        [&](ModelSpawnContext& c) { return spawn_skeleton(c.commands, model, skeleton, c.inverse_bindposes); });
    ASSERT_EQ(skin.joints.size(), 3u);
    EXPECT_EQ(app.parent_of(skin.joints[1]), skin.joints[2]);
    EXPECT_EQ(app.parent_of(skin.joints[2]), skin.joints[0]);
    const auto* inverse =
        app.world().resource<engine::Assets<engine::SkinnedMeshInverseBindposes>>()->get(skin.inverse_bindposes);
    ASSERT_NE(inverse, nullptr);
    const engine::Vec4 origin = glm::inverse(inverse->matrices[1]) * engine::Vec4(0, 0, 0, 1);
    EXPECT_NEAR(origin.x, 1.0f, 1e-5f);
    EXPECT_NEAR(origin.y, 5.0f, 1e-5f);
    EXPECT_NEAR(origin.z, 0.0f, 1e-5f);
}

TEST(SpawnSkeleton, cyclic_and_broken_parents_hang_under_the_model_without_hanging) {
    ModelTestApp app;
    vfr::ZmdFile skeleton;
    // 1 and 2 form a cycle, 3 hangs on the cycle, 4 names a bone that does not exist.
    skeleton.bones = {bone(0, {}), bone(2, {}), bone(1, {}), bone(2, {}), bone(9, {})};
    skeleton.dummy_bones = {bone(7, {}), bone(3, {})};
    EXPECT_TRUE(skeleton_fault(skeleton));
    const engine::Entity model = app.world().spawn(engine::Transform());
    const engine::SkinnedMesh skin = app.spawn(
        [&](ModelSpawnContext& c) { return spawn_skeleton(c.commands, model, skeleton, c.inverse_bindposes); });
    // Both members of the cycle move to the model, which breaks the loop, while bone 3 keeps its
    // link to bone 2. Entries 5 and 6 are the dummies: one names a missing bone, the other follows
    // bone 3.
    const std::optional<engine::Entity> expected[] = {model, model, model,         skin.joints[2],
                                                      model, model, skin.joints[3]};
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
        EXPECT_EQ(app.parent_of(skin.joints[j]), expected[j]) << j;
    }
    // Bone 0 of the chain is its own parent, and that root form must not count as a cycle.
    EXPECT_FALSE(skeleton_fault(testing::chain_skeleton(6, 8)));
}

TEST(SpawnModel, attaches_parts_by_bone_then_dummy_then_default) {
    ModelTestApp app;
    const vfr::ZscFile list = testing::model_list("P", 5, [](std::size_t n) {
        const PartAttachment table[] = {{}, {3, std::nullopt}, {std::nullopt, 2}, {1, 2}, {99, std::nullopt}};
        return table[n];
    });
    const engine::Entity model = app.world().spawn(engine::Transform());
    struct Case {
        std::size_t object;
        std::optional<std::size_t> default_bone;
        bool skinned;
        std::optional<std::size_t> joint; // none: the model entity
    };
    // A bone wins over a dummy, and the default applies when the part names neither. Dummy 2 is
    // joint 6 + 2 = 8 because dummies follow the 6 bones. An index of 99, on the part or as the
    // default, falls to the model entity: object 4 does not use the valid default 4. Without a
    // skin there are no joints, so the model is the parent again.
    const Case cases[] = {
        {0, std::nullopt, true, std::nullopt},
        {0, 4, true, 4},
        {1, 4, true, 3},
        {2, 4, true, 6 + 2},
        {3, 4, true, 1},
        {2, std::nullopt, false, std::nullopt},
        {4, 4, true, std::nullopt},
        {0, 99, true, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto [skin, parts] = app.spawn([&](ModelSpawnContext& ctx) {
            engine::SkinnedMesh s =
                spawn_skeleton(ctx.commands, model, testing::chain_skeleton(6, 8), ctx.inverse_bindposes);
            auto p = spawn_model(ctx.commands, ctx.asset_server, ctx.object_materials, model, list, c.object,
                                 c.skinned ? &s : nullptr, c.default_bone, 6, false, app.loader.specular_texture);
            return std::pair(s, p);
        });
        ASSERT_EQ(parts.size(), 1u) << c.object;
        EXPECT_EQ(app.parent_of(parts[0]), c.joint ? skin.joints[*c.joint] : model) << c.object;
        EXPECT_TRUE(app.has_mesh(parts[0], "P" + std::to_string(c.object) + ".ZMS"));
        EXPECT_EQ(app.world().get<engine::SkinnedMesh>(parts[0]) != nullptr, c.skinned);
    }
    // The list holds objects 0 to 4, so object 5 does not exist and yields no parts.
    const auto none = app.spawn([&](ModelSpawnContext& ctx) {
        return spawn_model(ctx.commands, ctx.asset_server, ctx.object_materials, model, list, 5, nullptr, std::nullopt,
                           0, false, {});
    });
    EXPECT_TRUE(none.empty());
}

TEST(SpawnModel, builds_one_object_material_per_part_from_the_list) {
    ModelTestApp app;
    vfr::ZscFile list = testing::plain_list("Q", 3);
    // Just under 1, to show that such an alpha still reaches the material; the 1.0 of material 1
    // leaves alpha_value unset.
    list.materials[0].alpha = 0.999f;
    list.materials[0].specular_enabled = true;
    list.materials[0].alpha_test = 0.5f;
    list.materials[0].two_sided = true;
    list.materials[1].is_skin = false;
    list.objects[2].parts.push_back(list.objects[2].parts[0]);
    list.objects[2].parts.back().mesh_id = 7; // invalid: skipped
    const engine::Entity model = app.world().spawn(engine::Transform());
    for (const bool clip_faces : {false, true}) {
        const auto parts = app.spawn([&](ModelSpawnContext& ctx) {
            // An empty skin is enough, as no part names a bone or dummy and there is no default.
            // It is passed for each object, so the skinned differences below come from is_skin
            // alone.
            const engine::SkinnedMesh skin;
            std::vector<engine::Entity> all;
            for (std::size_t n = 0; n < 3; ++n) {
                for (const auto e : spawn_model(ctx.commands, ctx.asset_server, ctx.object_materials, model, list, n,
                                                &skin, std::nullopt, 0, clip_faces, app.loader.specular_texture)) {
                    all.push_back(e);
                }
            }
            return all;
        });
        // Objects 0, 1 and 2 give one part each; the second part of object 2 points at mesh 7 of 3
        // and adds none.
        ASSERT_EQ(parts.size(), 3u);
        const auto& materials = *app.world().resource<engine::Assets<ObjectMaterial>>();
        const ObjectMaterial& first = *materials.get(*app.world().get<engine::Handle<ObjectMaterial>>(parts[0]));
        EXPECT_EQ(first.alpha_value, 0.999f);
        EXPECT_EQ(first.specular_texture, app.loader.specular_texture);
        EXPECT_EQ(first.alpha_test, 0.5f);
        EXPECT_TRUE(first.two_sided && first.skinned);
        EXPECT_TRUE(first.base_texture && app.is_path(*first.base_texture, "Q0.DDS"));
        const ObjectMaterial& second = *materials.get(*app.world().get<engine::Handle<ObjectMaterial>>(parts[1]));
        EXPECT_FALSE(second.alpha_value || second.specular_texture || second.skinned);
        EXPECT_EQ(app.world().get<engine::SkinnedMesh>(parts[1]), nullptr);
        EXPECT_EQ(app.world().get<engine::Handle<ZmsMaterialNumFaces>>(parts[0]) != nullptr, clip_faces);
        if (clip_faces) {
            EXPECT_TRUE(app.is_path(*app.world().get<engine::Handle<ZmsMaterialNumFaces>>(parts[0]),
                                    "Q0.ZMS#material_num_faces"));
        }
    }
}

} // namespace
} // namespace vosk_client
