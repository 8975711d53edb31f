/*
 * Runs the debug drawing systems for colliders, skeletons and the directional light in a test app
 * and checks the line segments they put into the DebugLines resource. A test spawns entities, sets
 * switches in DebugRenderConfig and asks for a frame, which empties the lines before stepping, so
 * the result belongs to that frame alone. Lines are checked by count, colour and end points,
 * partly by index, so the order in which a system adds them matters.
 */
#include "src/systems/debug_tools/debug_render_systems.hpp"

#include <gtest/gtest.h>

#include "engine/app/system_config.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "testing/app/test_app.hpp"

namespace vosk_client {
namespace {

struct DebugRenderApp : engine::TestApp {
    DebugRenderApp() {
        init_resource<DebugRenderConfig>();
        init_resource<engine::DebugLines>();
        add_systems(engine::Update, engine::system<&debug_render_collider_system>());
        add_systems(engine::Update, engine::system<&debug_render_skeleton_system>());
        add_systems(engine::Update, engine::system<&debug_render_directional_light_system>());
    }
    // Gives the live resource, so a switch set through it takes effect in the next frame.
    DebugRenderConfig& config() { return *world().resource_mut<DebugRenderConfig>(); }
    // The lines of one frame.
    std::vector<engine::ExtractedLine> frame() {
        world().resource_mut<engine::DebugLines>()->lines.clear();
        EXPECT_TRUE(step(0.016));
        // Returned by value, so the lines of one frame can still be compared after a later frame
        // has replaced them.
        return world().resource<engine::DebugLines>()->lines;
    }
    engine::Entity spawn_collider(engine::Collider collider, engine::Vec3 at) {
        return world().spawn(std::move(collider), engine::GlobalTransform(engine::Transform::from_translation(at)));
    }
};

// Expected colours are written as sRGB and converted per channel, while alpha stays at 1.
engine::Vec4 linear(float r, float g, float b) {
    return engine::Vec4(engine::srgb_to_linear(r), engine::srgb_to_linear(g), engine::srgb_to_linear(b), 1.0f);
}

TEST(DebugRender, cuboids_are_drawn_in_their_index_colour_and_other_shapes_not_at_all) {
    DebugRenderApp app;
    app.spawn_collider(engine::Collider{engine::Ball{1.0f}}, engine::Vec3(0.0f));
    app.spawn_collider(engine::Collider{engine::Capsule{}}, engine::Vec3(0.0f));
    engine::Entity cuboid;
    do {
        // Spawns until an index leaves 1 when divided by 8, such as 1 or 9, which fixes the
        // expected colour to green. The entities passed over have no collider and add no lines.
        cuboid = app.world().spawn();
    } while (cuboid.index() % 8 != 1);
    app.world().insert(cuboid, engine::Collider{engine::Cuboid{engine::Vec3(1.0f, 2.0f, 3.0f)}},
                       engine::GlobalTransform(engine::Transform::from_xyz(10.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(app.frame().empty()) << "every switch off";
    app.config().colliders = true;
    const auto lines = app.frame();
    // Twelve is the edge count of one cuboid, so a single line from the ball or the capsule would
    // break it.
    ASSERT_EQ(lines.size(), 12u);
    for (const auto& line : lines) {
        EXPECT_EQ(line.color, engine::Vec4(0.0f, 1.0f, 0.0f, 1.0f));
        // An edge starts at a corner. With half extents 1, 2, 3 around x = 10 a corner has x = 9
        // or 11 and z = -3 or 3, which the absolute values cover in one check.
        EXPECT_NEAR(std::abs(line.start.x - 10.0f), 1.0f, 1e-5f);
        EXPECT_NEAR(std::abs(line.start.z), 3.0f, 1e-5f);
    }
}

TEST(DebugRender, bones_join_joints_to_their_parents_and_bone_up_draws_the_short_axes) {
    DebugRenderApp app;
    const engine::Entity root = app.world().spawn(engine::GlobalTransform(engine::Transform::from_xyz(0, 1, 0)));
    const engine::Entity child = app.world().spawn(engine::GlobalTransform(engine::Transform::from_xyz(0, 2, 0)));
    engine::set_parent(app.world(), child, root);
    app.world().spawn(engine::SkinnedMesh{{}, {root, child}});

    app.config().bone_up = true;
    auto lines = app.frame();
    // Two axes (each drawn as two halves), no bone line.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].start, engine::Vec3(0, 1, 0));
    // The second half of the root's axis ends 0.2 along -Z from the joint at (0, 1, 0).
    EXPECT_EQ(lines[1].end, engine::Vec3(0.0f, 1.0f, -0.2f));
    EXPECT_EQ(lines[0].color, linear(1.0f, 0.08f, 0.58f));
    EXPECT_EQ(lines[1].color, linear(0.5f, 0.0f, 0.5f));

    app.config().bone_up = false;
    app.config().skeleton = true;
    lines = app.frame();
    // Only the child has a parent: one bone line, white at the joint, grey at the parent.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].start, engine::Vec3(0, 2, 0));
    EXPECT_EQ(lines[1].end, engine::Vec3(0, 1, 0));
    EXPECT_EQ(lines[0].color, linear(1, 1, 1));
    EXPECT_EQ(lines[1].color, linear(0.5f, 0.5f, 0.5f));
}

TEST(DebugRender, a_frozen_light_box_stays_as_it_was_and_freezing_first_draws_nothing) {
    DebugRenderApp app;
    const engine::Entity light =
        app.world().spawn(engine::DirectionalLight{}, engine::ShadowCascade{}, engine::GlobalTransform());
    app.config().directional_light_frustum_freeze = true;
    app.config().directional_light_frustum = true;
    EXPECT_TRUE(app.frame().empty()) << "nothing stored before the freeze";

    app.config().directional_light_frustum_freeze = false;
    const auto live = app.frame();
    ASSERT_EQ(live.size(), 12u);
    EXPECT_EQ(live[0].color, linear(0.6f, 0.8f, 0.2f));

    app.config().directional_light_frustum_freeze = true;
    // A live box would follow the moved centre, so an unchanged start point shows that the stored
    // box was drawn.
    app.world().get_mut<engine::ShadowCascade>(light)->center = engine::Vec3(100.0f, 0.0f, 0.0f);
    const auto frozen = app.frame();
    ASSERT_EQ(frozen.size(), 12u);
    EXPECT_EQ(frozen[0].start, live[0].start);
}

} // namespace
} // namespace vosk_client
