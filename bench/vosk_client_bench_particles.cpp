// The particle simulation: one frame (1/60 s) of 1,000 emitters holding about 20 live particles
// each, with size, colour-fade and velocity keyframes, particles dying and being re-emitted, and the
// render lists refilled. Once on the calling thread and once in batches on a compute pool of one
// thread per core. `budget` is the frame's cost as a share of the 16.7 ms frame budget.

#include <algorithm>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/ecs/world.hpp"
#include "engine/tasks/task_pool.hpp"
#include "src/systems/effects/particle_sequence_system.hpp"

namespace {

using namespace vosk_client;
namespace vfr = vosk_file_readers;
using Kind = vfr::PtlKeyframeData;

constexpr int emitter_count = 1000;
constexpr std::int32_t particles_per_emitter = 20;
constexpr float frame_seconds = 1.0f / 60.0f;
constexpr double frame_budget_seconds = 0.0167;

ParticleSequence sequence() {
    vfr::PtlSequence ptl;
    ptl.num_particles = particles_per_emitter;
    ptl.emit_rate = {40.0f, 60.0f};
    ptl.life = {2.4f, 4.8f};
    ptl.spawn_offset = {{-20.0f, 20.0f}, {-20.0f, 20.0f}, {0.0f, 10.0f}};
    ptl.gravity = {{0.0f, 0.0f}, {0.0f, 0.0f}, {-10.0f, -5.0f}};
    ptl.texture_atlas_columns = 4;
    ptl.texture_atlas_rows = 4;
    const auto at = [](float start, Kind data, bool fade = false) {
        return vfr::PtlKeyframe{std::move(data), {start, start}, fade};
    };
    ptl.keyframes = {at(0.0f, Kind{Kind::Size{{10.0f, 20.0f}, {10.0f, 20.0f}}}),
                     at(0.0f, Kind{Kind::Velocity{{-10.0f, 10.0f}, {-10.0f, 10.0f}, {50.0f, 80.0f}}}),
                     at(0.0f, Kind{Kind::Color{{1, 1}, {0.5f, 1}, {0, 0.5f}, {1, 1}}}),
                     at(2.4f, Kind{Kind::Color{{1, 1}, {0, 0}, {0, 0}, {0, 0}}}, true),
                     at(0.0f, Kind{Kind::Texture{{0.0f, 0.0f}}}),
                     at(4.8f, Kind{Kind::Texture{{15.0f, 15.0f}}}, true)};
    std::mt19937 rng(1);
    return ParticleSequence::from(std::move(ptl), rng);
}

// 1,000 emitters, run for two seconds so that their lists are full and turning over.
std::unique_ptr<engine::World> particle_world() {
    auto world = std::make_unique<engine::World>();
    for (int e = 0; e < emitter_count; ++e) {
        const auto place = engine::Affine3::from_scale_rotation_translation(
            engine::Vec3(1.0f), engine::Quat(1, 0, 0, 0), engine::Vec3(static_cast<float>(e), 0.0f, 0.0f));
        world->spawn(engine::GlobalTransform(place), sequence(), ParticleRenderData(particles_per_emitter, 1, 5, 2, 2));
    }
    engine::TaskPool inline_pool(0);
    auto query = world->query<ParticleSequenceData>();
    for (int frame = 0; frame < 120; ++frame) {
        update_particle_sequences(query, inline_pool, frame_seconds);
    }
    return world;
}

// Argument: pool threads (0: one pass on the calling thread).
void BM_ParticleSequenceFrame(benchmark::State& state) {
    auto world = particle_world();
    engine::TaskPool pool(static_cast<std::size_t>(state.range(0)));
    auto query = world->query<ParticleSequenceData>();
    std::size_t particles = 0;
    for (auto _ : state) {
        update_particle_sequences(query, pool, frame_seconds);
    }
    world->query<engine::Data<const ParticleSequence&>>().for_each(
        [&](const ParticleSequence& s) { particles += s.particles.size(); });
    state.counters["particles"] = static_cast<double>(particles);
    state.counters["budget"] = benchmark::Counter(static_cast<double>(state.iterations()) * frame_budget_seconds,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * emitter_count);
}
BENCHMARK(BM_ParticleSequenceFrame)
    ->Arg(0)
    ->Arg(static_cast<long>(std::max(2u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace
