// The CPU side of the effect passes: extraction and preparation (sort, batching, packing into the
// staging lists) of 20,000 particles in 1,000 emitters; the particle bounding boxes of those
// emitters on one core and on all cores; one `update_trail_effects` run over 200 moving trails;
// and the world UI queue step for 500 name-tag rectangles.

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/app/time.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/tasks/task_pool.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/visibility.hpp"
#include "src/render/particle_render.hpp"
#include "src/render/render_configuration.hpp"
#include "src/render/trail_effect.hpp"
#include "src/render/world_ui.hpp"
#include "testing/app/test_app.hpp"

namespace {

using namespace vosk_client;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// Each case measures one CPU step in isolation: the world or input list is built before the loop
// and the loop repeats the step on it. The three particle cases share one world builder, and
// preparation also needs a single untimed extraction to produce its input. The trail case moves
// its clock and transforms between iterations with the timer paused, while the rectangle case
// refreshes its working copy inside the timed part. Results that nothing else reads go through
// `DoNotOptimize` so the work is not removed.
constexpr int emitter_count = 1000;
constexpr int particles_per_emitter = 20;

// 1,000 visible emitters of 20 particles over 8 textures and 3 blend settings.
std::unique_ptr<engine::TestApp> particle_world() {
    auto app = std::make_unique<engine::TestApp>();
    app->add_plugin(engine::AssetPlugin{});
    engine::init_asset<engine::Image>(*app);
    engine::init_asset<ParticleMaterial>(*app);
    app->finish();
    engine::World& w = app->world();
    std::vector<engine::Handle<ParticleMaterial>> materials;
    // The images are empty; only their handles differ, which is enough to give eight distinct
    // materials.
    for (int i = 0; i < 8; ++i) {
        const auto image = w.resource_mut<engine::Assets<engine::Image>>()->add(engine::Image{});
        materials.push_back(w.resource_mut<engine::Assets<ParticleMaterial>>()->add(ParticleMaterial{image}));
    }
    for (int e = 0; e < emitter_count; ++e) {
        // Both blend arguments follow `e % 3`, so they change together: (2, 0), (3, 1), (4, 2).
        // With eight materials taken in turn this gives 24 combinations, and emitter 24 is the
        // first to repeat that of emitter 0. Neighbouring emitters never share one.
        ParticleRenderData d(particles_per_emitter, 1, static_cast<std::uint8_t>(2 + e % 3), 2,
                             static_cast<std::uint8_t>(e % 3));
        // The four lists grow in step: index p must mean the same particle in each of them.
        for (int p = 0; p < particles_per_emitter; ++p) {
            d.positions.emplace_back(static_cast<float>(e), static_cast<float>(p) * 0.1f, 0.0f, 0.3f);
            d.sizes.emplace_back(0.5f, 0.5f);
            d.colors.emplace_back(1.0f);
            d.textures.emplace_back(0.0f, 0.0f, 1.0f, 1.0f);
        }
        w.spawn(std::move(d), materials[static_cast<std::size_t>(e) % materials.size()],
                engine::ComputedVisibility{true, true}, engine::Aabb{});
    }
    return app;
}

void BM_ParticleExtract(benchmark::State& state) {
    auto app = particle_world();
    std::vector<ExtractedParticleRenderData> extracted;
    for (auto _ : state) {
        extract_particles(app->world(), extracted);
        benchmark::DoNotOptimize(extracted.data());
    }
    // Items are particles here, 20,000 an iteration; the bounding box case counts emitters
    // instead.
    state.SetItemsProcessed(state.iterations() * emitter_count * particles_per_emitter);
}
BENCHMARK(BM_ParticleExtract)->Unit(benchmark::kMicrosecond);

void BM_ParticlePrepare(benchmark::State& state) {
    auto app = particle_world();
    std::vector<ExtractedParticleRenderData> extracted;
    extract_particles(app->world(), extracted);
    // One `ParticleMeta` serves all iterations, so the case measures a repeated frame rather than
    // a first one with fresh storage.
    ParticleMeta meta;
    for (auto _ : state) {
        auto batches = prepare_particles(extracted, meta);
        benchmark::DoNotOptimize(batches.data());
    }
    state.SetItemsProcessed(state.iterations() * emitter_count * particles_per_emitter);
}
BENCHMARK(BM_ParticlePrepare)->Unit(benchmark::kMicrosecond);

// Argument: pool threads (0: one sequential pass on the calling thread).
void BM_ComputeParticlesAabb(benchmark::State& state) {
    auto app = particle_world();
    engine::TaskPool pool(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        compute_particles_aabb(app->world(), pool);
    }
    state.SetItemsProcessed(state.iterations() * emitter_count);
}
// `hardware_concurrency` may return 0 when the count is unknown; the lower bound of 2 still gives
// a parallel run then. Real time is needed because the CPU time of the calling thread leaves out
// work done on the pool's threads.
BENCHMARK(BM_ComputeParticlesAabb)
    ->Arg(0)
    ->Arg(static_cast<long>(std::max(2u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// 200 trails swinging round a circle of 1 m at 2 rad per frame-second, 60 updates a second, each
// keeping about 0.3 s of history.
void BM_UpdateTrailEffects(benchmark::State& state) {
    engine::World w;
    w.insert_resource(RenderConfiguration{});
    engine::Time& time = w.insert_resource(engine::Time{});
    const auto start = engine::Clock::now();
    // Sets the base of the clock, so that the first iteration already advances by 1/60 s.
    time.update(start);
    std::vector<engine::Entity> trails;
    for (int i = 0; i < 200; ++i) {
        TrailEffect t;
        t.duration = 0.3f;
        t.start = Vec3(0, 0, 0);
        t.end = Vec3(0, 1, 0);
        trails.push_back(w.spawn(t, TrailEffectPositionHistory{}, engine::GlobalTransform{}));
    }
    std::int64_t frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++frame;
        // Derived from the frame number instead of adding up steps, so rounding does not
        // accumulate: frame 90 is 1.5 s.
        const double seconds = static_cast<double>(frame) / 60.0;
        w.resource_mut<engine::Time>()->update(
            start + std::chrono::duration_cast<engine::Clock::duration>(std::chrono::duration<double>(seconds)));
        for (std::size_t i = 0; i < trails.size(); ++i) {
            // The index shifts each trail by one radian: at 1 s trail 3 stands at 2 + 3 = 5 rad.
            // One frame turns a trail by 2/60 rad, about 3 cm on the circle.
            const float a = static_cast<float>(seconds) * 2.0f + static_cast<float>(i);
            *w.get_mut<engine::GlobalTransform>(trails[i]) =
                engine::GlobalTransform(engine::Transform::from_xyz(std::cos(a), 0.0f, std::sin(a)));
        }
        state.ResumeTiming();
        update_trail_effects(w);
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_UpdateTrailEffects)->Unit(benchmark::kMicrosecond);

// 500 name tags over a crowd in front of the camera, five images, two rectangles per anchor.
void BM_QueueWorldUiRects(benchmark::State& state) {
    std::vector<ExtractedRect> rects;
    for (int i = 0; i < 500; ++i) {
        ExtractedRect r;
        r.image = engine::AssetId{engine::type_hash<engine::Image>(), static_cast<std::uint64_t>(1 + i % 5)};
        // Positions repeat after 25 within each block of 50, and `i / 50` is an integer division,
        // so z runs from -5 to -14. Rectangles 7 and 32 both stand at x = -5, z = -5 with image 3,
        // but since 25 is odd their orders differ: 1 and 0.
        r.position = Vec3(static_cast<float>(i % 25) - 12.0f, 2.0f, -5.0f - static_cast<float>(i / 50));
        r.screen_offset = Vec2(-40, 0);
        r.screen_size = Vec2(80, 16);
        r.order = static_cast<std::uint8_t>(i % 2);
        rects.push_back(r);
    }
    // A perspective with w = -z and depth 0.1 / -z, so nearer points get larger depths: 0.02 at z
    // = -5. The y scale is 1280 / 720. At z = -5 the view spans x from -5 to 5, so the outer
    // anchors of that row lie beyond its edges.
    engine::Mat4 projection(0.0f);
    projection[0][0] = 1.0f;
    projection[1][1] = 1.7777f;
    projection[2][3] = -1.0f;
    projection[3][2] = 0.1f;
    std::vector<WorldUiVertex> vertices;
    std::vector<ExtractedRect> work;
    for (auto _ : state) {
        // A fresh copy keeps anything the step does to the list out of the next iteration. The
        // copy is timed, but assignment and `clear` both keep the capacity already reached.
        work = rects;
        vertices.clear();
        auto batches = queue_world_ui_rects(
            work, engine::Mat4(1.0f), projection, Vec2(1280, 720), [](engine::AssetId) { return true; }, vertices);
        benchmark::DoNotOptimize(batches.data());
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_QueueWorldUiRects)->Unit(benchmark::kMicrosecond);

} // namespace
