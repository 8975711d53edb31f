/*
 * Checks the debug wireframe through the lines it leaves in `DebugLines`, with one box away from
 * the origin, so that lines drawn without its pose would be noticed. Both the plugin's initial
 * switch and a later change of the resource are covered.
 */
#include "engine/physics/physics_debug_render_plugin.hpp"

#include <gtest/gtest.h>

#include "engine/physics/components.hpp"
#include "engine/physics/physics_plugin.hpp"
#include "engine/render/debug_lines.hpp"
#include "engine/transform/propagate.hpp"
#include "engine/transform/transform.hpp"
#include "testing/app/test_app.hpp"

namespace engine {
namespace {

struct DebugDrawApp : TestApp {
    explicit DebugDrawApp(bool enabled) {
        add_plugin(TransformPlugin{});
        add_plugin(PhysicsPlugin{});
        PhysicsDebugRenderPlugin plugin;
        plugin.enabled = enabled;
        add_plugin(plugin);
        // The test supplies this resource itself; without it the system would return early and
        // draw nothing.
        insert_resource(DebugLines{});
        world().spawn(Transform::from_xyz(10, 2, 0), GlobalTransform(), Collider{Cuboid{Vec3(0.5f)}});
    }
    std::vector<ExtractedLine>& lines() { return world().resource_mut<DebugLines>()->lines; }
};

TEST(PhysicsDebugRender, draws_the_wireframe_of_each_collider_at_its_pose_when_enabled) {
    DebugDrawApp app(true);
    ASSERT_TRUE(app.step(0.016));
    ASSERT_GE(app.lines().size(), 12U); // at least the box's edges
    for (const ExtractedLine& line : app.lines()) {
        for (const Vec3 p : {line.start, line.end}) {
            // The box reaches 0.5 from its centre, so x runs from 9.5 to 10.5; the extra 0.05 is
            // tolerance.
            EXPECT_NEAR(p.x, 10.0f, 0.55f);
            EXPECT_NEAR(p.y, 2.0f, 0.55f);
            EXPECT_NEAR(p.z, 0.0f, 0.55f);
        }
    }
}

TEST(PhysicsDebugRender, draws_nothing_until_switched_on) {
    DebugDrawApp app(false);
    ASSERT_TRUE(app.step(0.016));
    EXPECT_TRUE(app.lines().empty());
    // Changes the resource, not the plugin, whose own flag is only read while building.
    app.world().resource_mut<PhysicsDebugRenderContext>()->enabled = true;
    ASSERT_TRUE(app.step(0.016));
    EXPECT_FALSE(app.lines().empty());
}

} // namespace
} // namespace engine
