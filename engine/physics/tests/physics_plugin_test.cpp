/*
 * Steps a small app that carries the transform and physics plugins and checks what reaches the
 * physics context and what comes back. Components or the config resource are changed, `step` runs,
 * and only then is the context or a transform read, because the sync happens inside the step. The
 * sync tests watch colliders through rays, the step tests watch bodies through their `Transform`.
 * Each test builds its own app, so they share no state.
 */
#include <gtest/gtest.h>

#include "engine/ecs/hierarchy.hpp"
#include "engine/physics/components.hpp"
#include "engine/physics/physics_context.hpp"
#include "engine/physics/physics_plugin.hpp"
#include "engine/physics/tests/ray_directions.hpp"
#include "engine/transform/propagate.hpp"
#include "engine/transform/transform.hpp"
#include "testing/app/test_app.hpp"

namespace engine {
namespace {

using physics_test::down;

struct PhysicsApp : TestApp {
    PhysicsApp() {
        add_plugin(TransformPlugin{});
        add_plugin(PhysicsPlugin{});
    }
    const PhysicsContext& ctx() { return *world().resource<PhysicsContext>(); }
    // Non-solid with a default filter: from above a shape, the ray reports the distance to its
    // top.
    std::optional<RayHit> ray_down(Vec3 from) { return ctx().ray_cast(from, down, 100.0f, false, {}); }
};

TEST(PhysicsSync, CollidersFollowTheirTransformChainInTheFrameTheyChange) {
    PhysicsApp app;
    World& w = app.world();
    const Entity root = w.spawn(Transform::from_xyz(10, 0, 0), GlobalTransform());
    const Entity child = w.spawn(Transform::from_xyz(0, 2, 0), GlobalTransform(), Collider{Cuboid{Vec3(0.5f)}});
    ASSERT_TRUE(set_parent(w, child, root));
    ASSERT_TRUE(app.step(0.016));

    auto hit = app.ray_down(Vec3(10, 10, 0));
    ASSERT_TRUE(hit);
    // The parent puts the child at world (10, 2, 0) and the half-extent of 0.5 puts its top at
    // 2.5, so a ray from y = 10 travels 7.5.
    EXPECT_EQ(hit->entity, child);
    EXPECT_NEAR(hit->toi, 7.5f, 1e-3f);

    // Moving the parent moves the child's collider in the same frame.
    w.get_mut<Transform>(root)->translation = Vec3(20, 0, 0);
    ASSERT_TRUE(app.step(0.016));
    EXPECT_FALSE(app.ray_down(Vec3(10, 10, 0)));
    ASSERT_TRUE(app.ray_down(Vec3(20, 10, 0)));

    // A changed shape is rebuilt; a despawned entity loses its object.
    *w.get_mut<Collider>(child) = Collider{Cuboid{Vec3(0.5f, 1.5f, 0.5f)}};
    ASSERT_TRUE(app.step(0.016));
    // The new half-height of 1.5 raises the top to 2 + 1.5 = 3.5, hence 10 - 3.5 = 6.5.
    EXPECT_NEAR(app.ray_down(Vec3(20, 10, 0))->toi, 6.5f, 1e-3f);
    w.despawn(child);
    ASSERT_TRUE(app.step(0.016));
    EXPECT_EQ(app.ctx().size(), 0u);
}

TEST(PhysicsSync, ChangedGroupsAndRemovedCollidersReachTheQueries) {
    PhysicsApp app;
    World& w = app.world();
    const Entity e = w.spawn(Transform(), GlobalTransform(), Collider{Ball{1.0f}}, CollisionGroups{0x400, 0x50020});
    ASSERT_TRUE(app.step(0.016));
    QueryFilter picking;
    // Both sides must agree: the collider's 0x400 is a bit of 0xFFFFFDDF, and the query's 0x40000
    // is a bit of the collider's 0x50020.
    picking.groups = CollisionGroups{0x40000, 0xFFFFFDDF};
    EXPECT_TRUE(app.ctx().ray_cast(Vec3(0, 5, 0), down, 10.0f, false, picking));

    // 0xFFFFFDDF leaves bit 0x200 clear, so the same ray must now pass through the ball.
    w.insert(e, CollisionGroups{0x200, 0x50020});
    ASSERT_TRUE(app.step(0.016));
    EXPECT_FALSE(app.ctx().ray_cast(Vec3(0, 5, 0), down, 10.0f, false, picking));

    w.remove<Collider>(e);
    ASSERT_TRUE(app.step(0.016));
    EXPECT_FALSE(app.ray_down(Vec3(0, 5, 0)));
}

TEST(PhysicsSync, NothingIsAppliedWhileQueriesAreOffAndEverythingIsAppliedAfter) {
    PhysicsApp app;
    World& w = app.world();
    w.resource_mut<PhysicsConfig>()->query_active = false;
    const Entity e = w.spawn(Transform(), GlobalTransform(), Collider{Ball{1.0f}});
    ASSERT_TRUE(app.step(0.016));
    EXPECT_FALSE(app.ctx().contains(e));
    // The entity is not touched again, so this step has to pick up a collider added before the
    // previous one.
    w.resource_mut<PhysicsConfig>()->query_active = true;
    ASSERT_TRUE(app.step(0.016));
    EXPECT_TRUE(app.ctx().contains(e));
}

// Drops a ball of restitution 0.7 onto a floor of restitution 0 and returns the highest point of the
// ball's centre after its first bounce.
float bounce_height(CombineRule rule) {
    PhysicsApp app;
    World& w = app.world();
    w.resource_mut<PhysicsConfig>()->simulation_active = true;
    w.spawn(Transform(), GlobalTransform(), RigidBody::Fixed, Collider{Cuboid{Vec3(50, 1, 50)}});
    const Entity ball = w.spawn(Transform::from_xyz(0, 6, 0), GlobalTransform(), RigidBody::Dynamic,
                                Collider{Ball{0.5f}}, Restitution{0.7f, rule});
    float lowest = 100.0f;
    float peak = 0.0f;
    bool bounced = false;
    for (int frame = 0; frame < 240; ++frame) {
        EXPECT_TRUE(app.step(1.0 / 60.0));
        const float y = w.get<Transform>(ball)->translation.y;
        // `lowest` still holds the minimum of the earlier frames here. The 1 cm margin keeps tiny
        // movements at rest from counting as a bounce; without a bounce `peak` stays 0 and the
        // function returns -1.5.
        if (!bounced && y > lowest + 0.01f) {
            bounced = true;
        }
        lowest = std::min(lowest, y);
        if (bounced) {
            peak = std::max(peak, y);
        }
    }
    return peak - 1.5f; // height above resting on the floor (top at 1, radius 0.5)
}

TEST(PhysicsStep, DroppedBallBouncesByTheCombinedRestitution) {
    // Falling 4.5 m, the rebound height is about e² × 4.5.
    const float average = bounce_height(CombineRule::Average); // e = 0.35
    // The average of 0.7 and 0 is 0.35, and 0.35² × 4.5 is about 0.55. For Max, 0.7² × 4.5 is
    // about 2.2. The wide bounds leave room for the error of discrete steps.
    EXPECT_GT(average, 0.3f);
    EXPECT_LT(average, 0.9f);
    const float max = bounce_height(CombineRule::Max); // e = 0.7
    EXPECT_GT(max, 1.6f);
    EXPECT_LT(max, 2.8f);
    EXPECT_LT(bounce_height(CombineRule::Multiply), 0.05f); // e = 0
}

TEST(PhysicsStep, BodiesStayPutWhileTheSimulationIsOff) {
    PhysicsApp app;
    World& w = app.world();
    const Entity ball =
        w.spawn(Transform::from_xyz(0, 6, 0), GlobalTransform(), RigidBody::Dynamic, Collider{Ball{0.5f}});
    for (int frame = 0; frame < 10; ++frame) {
        ASSERT_TRUE(app.step(1.0 / 60.0));
    }
    // The comparison is exact: with the config at its defaults the transform must not change even
    // by rounding.
    EXPECT_EQ(w.get<Transform>(ball)->translation, Vec3(0, 6, 0));
}

} // namespace
} // namespace engine
