/*
 * Times 10,000 downward rays against a fixed world of terrain meshes and boxes. Zone generates the
 * shapes and registers them with the physics context; the benchmark builds it once, then casts the
 * same rays in each iteration and counts the hits. The random generators have fixed seeds, so
 * repeated runs of one build work on the same data.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/physics/physics_context.hpp"

namespace {

using engine::Vec3;

// A zone-sized world: 8 × 8 terrain blocks of 65 × 65 height samples (2.5 m apart) and 4,000 boxes
// standing on them, like the buildings and decorations of a zone.
struct Zone {
    engine::PhysicsContext ctx;
    // Owns the shapes; the context is given pointers to these elements, so the vector must not
    // reallocate once the first one is inserted.
    std::vector<engine::Collider> colliders;

    Zone() {
        // Exactly the number pushed below, 64 terrain blocks and 4,000 boxes. Raise it along with
        // either count, or growth would move the colliders and leave the earlier pointers
        // dangling.
        colliders.reserve(64 + 4000);
        std::uint32_t id = 0;
        for (int by = 0; by < 8; ++by) {
            for (int bx = 0; bx < 8; ++bx) {
                engine::TriMesh mesh;
                for (int r = 0; r < 65; ++r) {
                    for (int c = 0; c < 65; ++c) {
                        // The phase uses the sample's position in the whole grid, so column 64 of
                        // one block has the height of column 0 of the next and the edges meet.
                        const float h = 3.0f * std::sin(0.05f * (bx * 64 + c)) * std::cos(0.04f * (by * 64 + r));
                        mesh.vertices.emplace_back(c * 2.5f, h, r * 2.5f);
                    }
                }
                for (std::uint32_t r = 0; r < 64; ++r) {
                    for (std::uint32_t c = 0; c < 64; ++c) {
                        const std::uint32_t i = r * 65 + c;
                        // Two triangles per cell, wound so that their normals point up. For r = 1,
                        // c = 2, i is 67, giving (67, 132, 68) and (68, 132, 133).
                        mesh.indices.insert(mesh.indices.end(), {i, i + 65, i + 1, i + 1, i + 65, i + 66});
                    }
                }
                colliders.push_back(engine::Collider{std::move(mesh)});
                // 64 intervals of 2.5 m make a block 160 m wide, hence the offsets. Ids continue
                // from here into the boxes, so no two entities share one.
                ctx.insert(engine::Entity(id++, 0), {&colliders.back(), engine::RigidBody::Fixed, {0x2, 0xF0020}, {}},
                           engine::Affine3{engine::Mat3(1.0f), Vec3(bx * 160.0f, 0.0f, by * 160.0f)});
            }
        }
        std::mt19937 rng(7);
        // Eight blocks of 160 m: boxes land anywhere on the terrain.
        std::uniform_real_distribution<float> pos(0.0f, 1280.0f);
        std::uniform_real_distribution<float> size(0.5f, 6.0f);
        for (int i = 0; i < 4000; ++i) {
            colliders.push_back(engine::Collider{engine::Cuboid{Vec3(size(rng), size(rng), size(rng))}});
            ctx.insert(engine::Entity(id++, 0), {&colliders.back(), engine::RigidBody::Fixed, {0x1, 0xF0020}, {}},
                       engine::Affine3{engine::Mat3(1.0f), Vec3(pos(rng), 2.0f, pos(rng))});
        }
    }
};

void BM_TenThousandGroundRays(benchmark::State& state) {
    // Static because the library may call this function several times while it settles on an
    // iteration count, and building the zone is costly.
    static Zone zone;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(0.0f, 1280.0f);
    std::vector<Vec3> origins;
    for (int i = 0; i < 10000; ++i) {
        // Heights stay within 3 m of zero, so every ray starts well above the ground and its
        // length of 1000 reaches past it.
        origins.emplace_back(pos(rng), 100.0f, pos(rng));
    }
    engine::QueryFilter ground;
    // 0x80000 is among the bits of the colliders' 0xF0020, and this mask contains both 0x1 and
    // 0x2, the values given to boxes and terrain. Keep the two sides in step when changing either.
    ground.groups = engine::CollisionGroups{0x80000, 0xFFFFFFDF};
    for (auto _ : state) {
        int hits = 0;
        for (const Vec3& o : origins) {
            hits += zone.ctx.ray_cast(o, Vec3(0, -1, 0), 1000.0f, false, ground).has_value() ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_TenThousandGroundRays)->Unit(benchmark::kMillisecond);

} // namespace
