#include <gtest/gtest.h>

#include "engine/render/tests/render_fixture.hpp"

namespace engine {
namespace {

using testing::add_asset;
using testing::quad_mesh;
using testing::spawn_camera;
using testing::spawn_mesh;

// Headless: the plugin without a context still extracts, so the render world can be checked.
TEST(Extraction, CullsHiddenAndOutOfViewMeshesAndComputesJointMatrices) {
    auto owner = testing::make_render_app(false);
    ASSERT_FALSE(owner->failure().has_value());
    TestApp& app = *owner;
    World& w = app.world();
    spawn_camera(w, Vec3(0, 0, 5));
    const auto quad = add_asset(app, quad_mesh(1.0f));
    const auto material = add_asset(app, StandardMaterial{});
    const Entity shown = spawn_mesh(w, quad, material, Transform{});
    const Entity hidden = spawn_mesh(w, quad, material, Transform{});
    w.insert(hidden, Visibility::Hidden);
    const Entity behind = spawn_mesh(w, quad, material, Transform::from_xyz(0, 0, 20));
    const Entity unculled = spawn_mesh(w, quad, material, Transform::from_xyz(0, 0, 20));
    w.insert(unculled, SkipFrustumCulling{}, NoShadowCast{});
    const Entity joint = w.spawn(Transform::from_xyz(0, 2, 0), GlobalTransform{});
    const Mat4 inverse_bind = glm::translate(Mat4(1.0f), Vec3(-1, 0, 0));
    const auto poses = add_asset(app, SkinnedMeshInverseBindposes{{inverse_bind}});
    const Entity skinned = spawn_mesh(w, quad, material, Transform{});
    w.insert(skinned, SkinnedMesh{poses, {joint}});
    const Entity unloaded_skin = spawn_mesh(w, quad, material, Transform{});
    w.insert(unloaded_skin, SkinnedMesh{Handle<SkinnedMeshInverseBindposes>{}, {joint}});

    // Frame 1 computes bounds; frame 2 culls with them.
    ASSERT_TRUE(app.step(0.016).has_value());
    ASSERT_TRUE(app.step(0.016).has_value());
    const RenderWorld& rw = *w.resource<RenderWorld>();
    ASSERT_EQ(rw.views.size(), 1u);
    std::vector<Entity> extracted;
    const ExtractedMesh* skinned_item = nullptr;
    for (const ExtractedMesh& m : rw.meshes) {
        extracted.push_back(m.entity);
        if (m.entity == skinned) {
            skinned_item = &m;
        }
        if (m.entity == unculled) {
            EXPECT_FALSE(m.cast_shadows);
        }
    }
    EXPECT_NE(std::find(extracted.begin(), extracted.end(), shown), extracted.end());
    EXPECT_NE(std::find(extracted.begin(), extracted.end(), unculled), extracted.end());
    EXPECT_EQ(std::find(extracted.begin(), extracted.end(), hidden), extracted.end());
    EXPECT_EQ(std::find(extracted.begin(), extracted.end(), behind), extracted.end());
    EXPECT_EQ(std::find(extracted.begin(), extracted.end(), unloaded_skin), extracted.end());
    ASSERT_NE(skinned_item, nullptr);
    ASSERT_EQ(skinned_item->joint_count, 1u);
    const Mat4 joint_matrix = rw.joints.at(skinned_item->joint_offset);
    EXPECT_EQ(Vec3(joint_matrix[3]), Vec3(-1, 2, 0)) << "joint global × inverse bind pose";
    const auto* visible = w.get<VisibleEntities>(w.query<Data<Entity>, With<Camera>>().single().value());
    ASSERT_NE(visible, nullptr);
    EXPECT_EQ(std::find(visible->entities.begin(), visible->entities.end(), behind), visible->entities.end());
}

} // namespace
} // namespace engine
