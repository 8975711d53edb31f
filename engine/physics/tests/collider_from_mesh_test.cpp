/*
 * Runs the whole path from a mesh asset to a ray hit, with in-memory files and a loader that
 * builds small known meshes. The app steps until the requested collider appears, and rays cast
 * straight down then show where the floors lie. Object and shape counts show what is shared
 * between colliders and what is freed.
 */
#include <gtest/gtest.h>

#include "engine/asset/asset_loader.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/asset/load_context.hpp"
#include "engine/physics/components.hpp"
#include "engine/physics/physics_context.hpp"
#include "engine/physics/physics_plugin.hpp"
#include "engine/physics/tests/ray_directions.hpp"
#include "engine/render/cpu/mesh.hpp"
#include "engine/transform/propagate.hpp"
#include "engine/transform/transform.hpp"
#include "testing/app/test_app.hpp"

namespace engine {
namespace {

using physics_test::down;

// "*.quad": a 2 m square floor at y = 0 as a u16-indexed triangle list; "*.strip": the same square
// as an unindexed strip; "*.lines": two lines, which give no triangles.
struct QuadLoader final : AssetLoader {
    std::vector<std::string> extensions() const override { return {"quad", "strip", "lines"}; }
    // The bytes are ignored and the path alone picks the mesh, which is why the files can hold a
    // bare "-".
    vosk_core::Result<void> load(std::span<const std::uint8_t>, LoadContext& context) const override {
        Mesh mesh;
        const std::string& path = context.path();
        if (path.ends_with(".quad")) {
            mesh.insert_attribute(mesh_attribute::Position,
                                  std::vector<Vec3>{{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}});
            mesh.indices = std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3};
        } else if (path.ends_with(".strip")) {
            mesh.topology = PrimitiveTopology::TriangleStrip;
            // The last two corners are swapped compared with the quad, because a strip reuses the
            // previous two vertices: 0, 1, 2 and then 1, 2, 3 together cover the square.
            mesh.insert_attribute(mesh_attribute::Position,
                                  std::vector<Vec3>{{-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}, {1, 0, 1}});
        } else {
            mesh.topology = PrimitiveTopology::LineList;
            mesh.insert_attribute(mesh_attribute::Position, std::vector<Vec3>{{-1, 0, 0}, {1, 0, 0}, {0, 0, -1}});
        }
        context.set_default(std::move(mesh));
        return {};
    }
};

// The asset plugin comes first, since the mesh asset type and the loader are registered on what it
// sets up. "missing.quad" is deliberately not among the files.
struct MeshPhysicsApp : TestApp {
    MeshPhysicsApp() {
        add_plugin(AssetPlugin{});
        init_asset<Mesh>(*this);
        add_plugin(TransformPlugin{});
        add_plugin(PhysicsPlugin{});
        world().resource<AssetServer>()->add_loader(std::make_shared<QuadLoader>());
        for (const char* path : {"floor.quad", "floor.strip", "floor.lines"}) {
            asset_files().insert(path, std::string_view("-"));
        }
    }
    Handle<Mesh> load(std::string_view path) { return world().resource<AssetServer>()->load<Mesh>(path); }
    const PhysicsContext& ctx() { return *world().resource<PhysicsContext>(); }
    Entity spawn_floor(const Handle<Mesh>& mesh, Transform transform) {
        return world().spawn(transform, GlobalTransform(), ColliderFromMesh{mesh});
    }
};

TEST(ColliderFromMesh, becomes_a_mesh_collider_once_the_mesh_loads_and_shares_one_shape_per_mesh) {
    MeshPhysicsApp app;
    const Handle<Mesh> quad = app.load("floor.quad");
    const Entity small = app.spawn_floor(quad, Transform::from_xyz(0, 1, 0));
    Transform wide = Transform::from_xyz(10, 0, 0);
    wide.scale = Vec3(3.0f, 1.0f, 3.0f);
    const Entity large = app.spawn_floor(quad, wide);

    // No collider before the mesh is there.
    EXPECT_FALSE(app.world().has<Collider>(small));
    // Loading may take several frames, so the test polls for the collider with a limit instead of
    // assuming a frame count.
    ASSERT_TRUE(app.run_until([&](TestApp& a) { return a.world().has<Collider>(small); }, 10));
    EXPECT_FALSE(app.world().has<ColliderFromMesh>(small));
    // The collider is synced in the frame it was made.
    auto hit = app.ctx().ray_cast(Vec3(0.5f, 5, 0.5f), down, 10.0f, false, {});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->entity, small);
    // From y = 5 down to the floor at y = 1.
    EXPECT_NEAR(hit->toi, 4.0f, 1e-4f);

    // The second entity is scaled by its own transform while sharing the same triangles and BVH.
    hit = app.ctx().ray_cast(Vec3(12.5f, 5, 2.5f), down, 10.0f, false, {});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->entity, large);
    // Scaled by 3 around x = 10, the floor spans x from 7 to 13 and z from -3 to 3. Unscaled it
    // would end at x = 11 and z = 1, and this ray would miss.
    EXPECT_NEAR(hit->toi, 5.0f, 1e-4f);
    // x = 1.5 lies beyond the small floor's edge at 1 and short of the large one's at 7.
    EXPECT_FALSE(app.ctx().ray_cast(Vec3(1.5f, 5, 0.5f), down, 10.0f, false, {}));
    EXPECT_EQ(std::get<SharedTriMesh>(app.world().get<Collider>(small)->shape),
              std::get<SharedTriMesh>(app.world().get<Collider>(large)->shape));
    EXPECT_EQ(app.ctx().size(), 2U);
    // Two objects, but a single BVH behind them.
    EXPECT_EQ(app.ctx().mesh_shape_count(), 1U);

    // A collider made later from the same mesh, and one from a strip of the same square.
    const Entity late = app.spawn_floor(quad, Transform::from_xyz(-10, 0, 0));
    const Entity strip = app.spawn_floor(app.load("floor.strip"), Transform::from_xyz(0, 0, 10));
    ASSERT_TRUE(app.run_until([&](TestApp& a) { return a.world().has<Collider>(strip); }, 10));
    // The quad was loaded long before the strip, so waiting for the strip's collider is enough for
    // this one too.
    ASSERT_TRUE(app.world().has<Collider>(late));
    // Relative to the floor's centre this is (-0.5, 0.9), inside the second triangle of the quad.
    EXPECT_EQ(app.ctx().ray_cast(Vec3(-10.5f, 5, 0.9f), down, 10.0f, false, {})->entity, late);
    EXPECT_EQ(app.ctx().ray_cast(Vec3(0.9f, 5, 9.1f), down, 10.0f, false, {})->entity, strip);
    // The strip is an asset of its own, so it gets its own shape although it covers the same
    // square.
    EXPECT_EQ(app.ctx().mesh_shape_count(), 2U);

    // Despawning every user of a mesh frees its shape.
    app.world().despawn(strip);
    // The object goes only when the sync runs, so a step is needed after the despawn. The shape
    // left is the quad's, still used by three floors.
    ASSERT_TRUE(app.step(0.016));
    EXPECT_EQ(app.ctx().mesh_shape_count(), 1U);
}

TEST(ColliderFromMesh, a_mesh_without_triangles_gives_a_collider_that_nothing_hits) {
    MeshPhysicsApp app;
    const Entity lines = app.spawn_floor(app.load("floor.lines"), Transform());
    ASSERT_TRUE(app.run_until([&](TestApp& a) { return a.world().has<Collider>(lines); }, 10));
    EXPECT_TRUE(std::get<SharedTriMesh>(app.world().get<Collider>(lines)->shape).mesh->indices.empty());
    // The entity does get its `Collider` component, but an empty triangle list yields no object in
    // the world.
    EXPECT_EQ(app.ctx().size(), 0U);
    EXPECT_FALSE(app.ctx().ray_cast(Vec3(0, 5, 0), down, 10.0f, false, {}));
}

TEST(ColliderFromMesh, waits_while_the_mesh_is_missing) {
    MeshPhysicsApp app;
    const Entity e = app.spawn_floor(app.load("missing.quad"), Transform());
    // Several frames show that the request is neither dropped nor turned into an empty collider.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(app.step(0.016));
    }
    EXPECT_TRUE(app.world().has<ColliderFromMesh>(e));
    EXPECT_FALSE(app.world().has<Collider>(e));
}

} // namespace
} // namespace engine
