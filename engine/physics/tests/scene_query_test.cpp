/*
 * Checks ray casts, shape casts and overlaps directly on a `PhysicsContext`, without an app or any
 * stepping. Colliders go in through `insert`, may be changed by `set_pose` or `remove`, and are
 * visible to the next query at once. Many tests share the layout of `Scene`, a floor with one box,
 * built afresh each time; the others fill an empty context themselves. Expected distances follow
 * from the shapes' sizes, and the later tests feed in malformed meshes, poses, rays and shapes,
 * which must neither produce a hit nor disturb the valid colliders.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/physics_context.hpp"
#include "engine/physics/tests/ray_directions.hpp"

namespace engine {
namespace {

// Quaternions are written w first, so (1, 0, 0, 0) is no rotation.
Affine3 at(Vec3 t, Vec3 scale = Vec3(1.0f), Quat r = Quat(1, 0, 0, 0)) {
    return Affine3::from_scale_rotation_translation(scale, r, t);
}

using physics_test::down;

// A floor triangle mesh at y = 0 and a 2 m box standing on it at x = 10.
struct Scene {
    PhysicsContext ctx;
    Collider floor{TriMesh{{{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}}, {0, 2, 1, 0, 3, 2}}};
    Collider box{Cuboid{Vec3(1.0f)}};
    Entity floor_entity{1, 0};
    Entity box_entity{2, 0};

    Scene() {
        ctx.insert(floor_entity, {&floor, RigidBody::Fixed, {0x2, 0xF0020}, {}}, at(Vec3(0.0f)));
        // With half-extent 1 around (10, 1, 0) the box covers x from 9 to 11 and y from 0 to 2.
        // Its groups accept every bit, while the floor's filter 0xF0020 lets only some queries
        // meet it.
        ctx.insert(box_entity, {&box, RigidBody::Fixed, {0x1, 0xFFFFFFFF}, {}}, at(Vec3(10, 1, 0)));
    }
};

TEST(SceneQueries, RayHitsTheNearestColliderWithTimeOfImpactInTheCallersScale) {
    Scene s;
    auto hit = s.ctx.ray_cast(Vec3(0, 5, 0), down, 100.0f, false, {});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->entity, s.floor_entity);
    EXPECT_NEAR(hit->toi, 5.0f, 1e-3f);

    // A direction of length 2: toi counts in direction lengths.
    hit = s.ctx.ray_cast(Vec3(10, 5, 0), down * 2.0f, 100.0f, false, {});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->entity, s.box_entity);
    // The box top is 3 m below the start and one direction length is 2 m, so toi is 3 / 2 = 1.5.
    EXPECT_NEAR(hit->toi, 1.5f, 1e-3f);

    // The floor is 5 m away, beyond the reach of 4; the second ray points up, away from
    // everything.
    EXPECT_FALSE(s.ctx.ray_cast(Vec3(0, 5, 0), down, 4.0f, false, {}));
    EXPECT_FALSE(s.ctx.ray_cast(Vec3(0, 5, 0), Vec3(0, 1, 0), 100.0f, false, {}));
}

TEST(SceneQueries, VeryLongRaysAreCutButKeepTheirScale) {
    Scene s;
    // From 100 km up with a reach of 1e8 m, as the far ground rays do.
    const auto hit = s.ctx.ray_cast(Vec3(0, 100000, 0), down, 1.0e8f, false, {});
    ASSERT_TRUE(hit);
    // The result must be in the caller's direction lengths even when a shorter ray is traced
    // inside. Floats near 100000 are about 0.008 apart, so the tolerance is wider than in the
    // other tests.
    EXPECT_NEAR(hit->toi, 100000.0f, 1.0f);
}

TEST(SceneQueries, RayStartingInsideABoxHitsItsBoundaryUnlessSolid) {
    Scene s;
    const auto not_solid = s.ctx.ray_cast(Vec3(10, 1.5f, 0), Vec3(1, 0, 0), 100.0f, false, {});
    ASSERT_TRUE(not_solid);
    EXPECT_EQ(not_solid->entity, s.box_entity);
    // The start is at x = 10 and the box ends at x = 11, so the ray meets the boundary from inside
    // after 1 m.
    EXPECT_NEAR(not_solid->toi, 1.0f, 1e-3f);

    const auto solid = s.ctx.ray_cast(Vec3(10, 1.5f, 0), Vec3(1, 0, 0), 100.0f, true, {});
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->entity, s.box_entity);
    // A solid shape counts as hit at the start point itself, so toi is exactly 0.
    EXPECT_EQ(solid->toi, 0.0f);

    // Inside, but the ray ends before leaving: nothing.
    EXPECT_FALSE(s.ctx.ray_cast(Vec3(10, 1.5f, 0), Vec3(1, 0, 0), 0.5f, false, {}));
    // Leaving the box downwards: the floor just below the box is nearer than nothing, the box exit is first.
    const auto down_hit = s.ctx.ray_cast(Vec3(10, 1.5f, 0), down, 100.0f, false, {});
    ASSERT_TRUE(down_hit);
    // The underside of the box and the floor both lie at y = 0, so either gives 1.5 and only the
    // distance is checked.
    EXPECT_NEAR(down_hit->toi, 1.5f, 1e-3f);
}

TEST(SceneQueries, CollisionGroupsMeetOnlyWhenEachMembershipSharesABitWithTheOthersFilter) {
    PhysicsContext ctx;
    const Collider box{Cuboid{Vec3(0.5f)}};
    struct Case {
        CollisionGroups collider;
        CollisionGroups query;
        bool hit;
    };
    // The first number of each pair is the membership, the second the filter, and both cross tests
    // must be non-zero. Terrain fails the obstacle cast on the query's side, as 0x2 & 0xFFFFFFDD
    // is 0. Water fails on its own side: 0x4 & 0xFFFFFFDF is set, but 0x80000 & 0x10000 is 0.
    const std::vector<Case> cases = {
        {{0x200, 0x50020}, {0x40000, 0xFFFFFDDF}, false},               // the picking ray skips the local player
        {{0x400, 0x50020}, {0x40000, 0xFFFFFDDF}, true},                // and hits other characters
        {{0x2, 0xF0020}, {0x20000, 0xFFFFFFDD}, false},                 // terrain never stops the obstacle cast
        {{0x2, 0xF0020}, {0x80000, 0xFFFFFFDF}, true},                  // the ground ray meets terrain
        {{0x4, 0x10000}, {0x80000, 0xFFFFFFDF}, false},                 // water only meets the trigger overlap
        {{0x80000000u, 0x80000000u}, {0x80000000u, 0x80000000u}, true}, // the top bit counts too
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Entity e(static_cast<std::uint32_t>(i), 0);
        // Boxes 1 m wide stand 10 m apart, so each vertical ray can meet only the collider of its
        // own case. They have no rigid body and must still answer queries.
        ctx.insert(e, {&box, std::nullopt, cases[i].collider, {}}, at(Vec3(static_cast<float>(i) * 10.0f, 0, 0)));
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        QueryFilter filter;
        filter.groups = cases[i].query;
        const auto hit = ctx.ray_cast(Vec3(static_cast<float>(i) * 10.0f, 5, 0), down, 10.0f, false, filter);
        EXPECT_EQ(hit.has_value(), cases[i].hit);
    }
}

TEST(SceneQueries, ExclusionsAndPredicatesSkipColliders) {
    Scene s;
    QueryFilter excluded;
    excluded.exclude_collider = s.box_entity;
    auto hit = s.ctx.ray_cast(Vec3(10, 5, 0), down, 100.0f, false, excluded);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->entity, s.floor_entity);

    QueryFilter predicate;
    // Returning true keeps a collider as a candidate, false skips it.
    predicate.predicate = [&](Entity e) { return e != s.box_entity; };
    hit = s.ctx.ray_cast(Vec3(10, 1.5f, 0), down, 100.0f, false, predicate);
    ASSERT_TRUE(hit);
    // The start is inside the box, whose own exit is also 1.5 m below. The distance alone could
    // not show that the box was skipped; the entity does.
    EXPECT_EQ(hit->entity, s.floor_entity);
    EXPECT_NEAR(hit->toi, 1.5f, 1e-3f);
}

TEST(SceneQueries, BallCastStopsAtTheFirstObstacle) {
    Scene s;
    // At height 1.2 the lowest point of this ball is at 0.8, clear of the floor, so only the box
    // can stop the sideways cast.
    const Collider ball{Ball{0.4f}};
    // From x = 0 towards the box whose face is at x = 9: the ball touches it after 8.6 m.
    const auto hit = s.ctx.shape_cast(Vec3(0, 1.2f, 0), Quat(1, 0, 0, 0), Vec3(1, 0, 0), ball, 20.0f, {});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->entity, s.box_entity);
    EXPECT_NEAR(hit->toi, 8.6f, 0.02f);

    // A reach of 8 ends before the 8.6 m contact, and a zero direction gives no hit at all.
    EXPECT_FALSE(s.ctx.shape_cast(Vec3(0, 1.2f, 0), Quat(1, 0, 0, 0), Vec3(1, 0, 0), ball, 8.0f, {}));
    EXPECT_FALSE(s.ctx.shape_cast(Vec3(0, 1.2f, 0), Quat(1, 0, 0, 0), Vec3(0.0f), ball, 8.0f, {}));
    QueryFilter obstacle;
    obstacle.groups = CollisionGroups{0x20000, 0xFFFFFFDD}; // the floor is not an obstacle
    // The ball starts at 0.3 with radius 0.4, already cutting into the floor, so only the groups
    // can keep this cast from hitting.
    EXPECT_FALSE(s.ctx.shape_cast(Vec3(0, 0.3f, 0), Quat(1, 0, 0, 0), Vec3(0, -1, 0), ball, 5.0f, obstacle));
}

TEST(SceneQueries, OverlapVisitsEachIntersectingColliderOnceAndCanStop) {
    Scene s;
    const Collider ball{Ball{1.0f}};
    std::vector<Entity> seen;
    s.ctx.for_each_overlap(Vec3(9.5f, 0.5f, 0), Quat(1, 0, 0, 0), ball, {}, [&](Entity e) {
        seen.push_back(e);
        return true;
    });
    // The ball reaches from y = -0.5 to 1.5 and from x = 8.5 to 10.5, so it cuts both floor and
    // box. The order of visits is left open; the two entities need only differ.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0], seen[1]);

    seen.clear();
    s.ctx.for_each_overlap(Vec3(9.5f, 0.5f, 0), Quat(1, 0, 0, 0), ball, {}, [&](Entity e) {
        seen.push_back(e);
        // False ends the visit, so the second collider is never reported.
        return false;
    });
    EXPECT_EQ(seen.size(), 1u);

    seen.clear();
    s.ctx.for_each_overlap(Vec3(0, 5, 0), Quat(1, 0, 0, 0), ball, {}, [&](Entity e) {
        seen.push_back(e);
        return true;
    });
    EXPECT_TRUE(seen.empty());
}

TEST(SceneQueries, MovedAndScaledCollidersAreHitWhereTheyNowAre) {
    Scene s;
    ASSERT_TRUE(s.ctx.set_pose(s.box_entity, at(Vec3(20, 1, 0), Vec3(2.0f))));
    // A reach of 4.9 stops just short of the floor 5 m below, so a hit here could only come from
    // the box's old place.
    EXPECT_FALSE(s.ctx.ray_cast(Vec3(10, 5, 0), down, 4.9f, false, {}));
    // x = 21.5 lies on the box only because of the scale: it now ends at 22, and unscaled it would
    // end at 21.
    const auto hit = s.ctx.ray_cast(Vec3(21.5f, 5, 0), down, 100.0f, false, {});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->entity, s.box_entity);
    EXPECT_NEAR(hit->toi, 2.0f, 1e-3f); // top at 1 + 2 × 1
    s.ctx.remove(s.box_entity);
    EXPECT_EQ(s.ctx.ray_cast(Vec3(21.5f, 5, 0), down, 100.0f, false, {})->entity, s.floor_entity);
}

TEST(SceneQueries, BadInputGivesNoHitInsteadOfReachingBullet) {
    PhysicsContext ctx;
    // Indices out of range are dropped; a mesh with no triangle left makes no object.
    const Collider broken{TriMesh{{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7, 0, 1}}};
    // The first triple names vertex 7 of three, and the trailing 0, 1 is not a whole triangle, so
    // nothing remains to insert.
    ctx.insert(Entity(1, 0), {&broken, RigidBody::Fixed, {}, {}}, at(Vec3(0.0f)));
    EXPECT_FALSE(ctx.contains(Entity(1, 0)));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Collider box{Cuboid{Vec3(1.0f)}};
    ctx.insert(Entity(2, 0), {&box, RigidBody::Fixed, {}, {}}, at(Vec3(nan, 0, 0)));
    EXPECT_FALSE(ctx.contains(Entity(2, 0)));
    // A valid box stands in the rays' path, so the misses below come from the bad ray values and
    // not from an empty world.
    ctx.insert(Entity(3, 0), {&box, RigidBody::Fixed, {}, {}}, at(Vec3(0.0f)));
    EXPECT_FALSE(ctx.ray_cast(Vec3(nan, 5, 0), down, 10.0f, false, {}));
    EXPECT_FALSE(ctx.ray_cast(Vec3(0, 5, 0), Vec3(0.0f), 10.0f, false, {}));
    EXPECT_FALSE(ctx.ray_cast(Vec3(0, 5, 0), down, nan, false, {}));
    // Unlike NaN, an infinite reach is accepted and still finds the box.
    EXPECT_TRUE(ctx.ray_cast(Vec3(0, 5, 0), down, std::numeric_limits<float>::infinity(), false, {}));
}

TEST(SceneQueries, DegenerateAndNonFiniteTrianglesLeaveTheRestOfTheMeshSolid) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        Vec3 bad;
    };
    // The bad point becomes vertex 4 of the mesh. In the first case the last triangle is valid but
    // lies flat in the floor plane, so the expected distances are the same for all three.
    const Case cases[] = {{"repeated vertex", Vec3(0, 0, 0)}, {"NaN", Vec3(nan, 0, 0)}, {"infinite", Vec3(0, inf, 0)}};
    for (const Case& c : cases) {
        PhysicsContext ctx;
        // A 100 m floor quad, a triangle with all three corners on one point, and one with the bad vertex.
        const Collider floor{TriMesh{{{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}, c.bad},
                                     {0, 2, 1, 0, 3, 2, 4, 4, 4, 0, 1, 4}}};
        ctx.insert(Entity(1, 0), {&floor, RigidBody::Fixed, {}, {}}, at(Vec3(0.0f)));
        // The quad is split along the diagonal x = z, so these rays at z = 0 test one triangle,
        // the shared edge and the other triangle.
        for (const float x : {-40.0f, 0.0f, 40.0f}) {
            const auto hit = ctx.ray_cast(Vec3(x, 5, 0), down, 100.0f, false, {});
            ASSERT_TRUE(hit) << c.name << " at " << x;
            EXPECT_NEAR(hit->toi, 5.0f, 1e-3f) << c.name;
        }
        // The floor ends at x = 50; a bad triangle must not stretch the surface beyond it.
        EXPECT_FALSE(ctx.ray_cast(Vec3(60, 5, 0), down, 100.0f, false, {})) << c.name;
        const auto ball = ctx.shape_cast(Vec3(10, 5, 10), Quat(1, 0, 0, 0), down, Collider{Ball{0.5f}}, 100.0f, {});
        ASSERT_TRUE(ball) << c.name;
        EXPECT_NEAR(ball->toi, 4.5f, 1e-2f) << c.name;
    }
}

TEST(SceneQueries, CollidersOfNoFiniteSizeAreLeftOutAndSpoilNoOtherQuery) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        Collider collider;
    } cases[] = {
        {"NaN cuboid", Collider{Cuboid{Vec3(1, nan, 1)}}},
        {"infinite cuboid", Collider{Cuboid{Vec3(inf)}}},
        {"NaN ball", Collider{Ball{nan}}},
        {"infinite ball", Collider{Ball{inf}}},
        {"NaN capsule", Collider{Capsule{nan, 1.0f}}},
    };
    for (const auto& c : cases) {
        // A fresh scene for each case keeps one bad collider from affecting the next.
        Scene s;
        s.ctx.insert(Entity(3, 0), {&c.collider, RigidBody::Fixed, {}, {}}, at(Vec3(0, 0.5f, 5)));
        EXPECT_FALSE(s.ctx.contains(Entity(3, 0))) << c.name;
        const auto floor = s.ctx.ray_cast(Vec3(0, 5, 0), down, 100.0f, false, {});
        EXPECT_TRUE(floor && floor->entity == s.floor_entity) << c.name;
        const auto box = s.ctx.ray_cast(Vec3(10, 5, 0), down, 100.0f, false, {});
        EXPECT_TRUE(box && box->entity == s.box_entity) << c.name;
        const auto ball = s.ctx.shape_cast(Vec3(10, 5, 0), Quat(1, 0, 0, 0), down, Collider{Ball{0.5f}}, 100.0f, {});
        EXPECT_TRUE(ball && ball->entity == s.box_entity) << c.name;
        std::vector<Entity> touched;
        s.ctx.for_each_overlap(Vec3(10, 1, 0), Quat(1, 0, 0, 0), Collider{Ball{0.5f}}, {}, [&](Entity e) {
            touched.push_back(e);
            return true;
        });
        // The ball sits at the centre of the box and spans y from 0.5 to 1.5, clear of the floor,
        // so the box must be the only entry.
        EXPECT_EQ(touched, std::vector<Entity>{s.box_entity}) << c.name;
        // As a query shape it finds nothing rather than everything.
        EXPECT_FALSE(s.ctx.shape_cast(Vec3(0, 5, 0), Quat(1, 0, 0, 0), down, c.collider, 100.0f, {})) << c.name;
    }
}

} // namespace
} // namespace engine
