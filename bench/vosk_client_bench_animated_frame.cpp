// The animated frame: one headless frame (no GPU) of the animation, transform, visibility and
// render plugins with the client's materials, over 1,000 character models in view, each a skeleton
// of 25 joints playing a looping motion and three skinned parts that share it. The frame includes
// the skeletal animation, transform and visibility propagation, bounds and frustum checks and the
// extraction into the render world. The counters give the frame's median over the 16.7 ms frame
// budget (`vs_frame_budget`) and over the goal of 1 ms on one core (`vs_goal`). It runs on 1, 2 and 4
// cores (`cores:N`, those the program's affinity mask allows): the frame on the first N cores of the
// mask with a compute pool of N - 1 threads beside it, as `taskset -c` would start the client;
// `vs_one_core` is the frame's median over the `cores:1` one of the same run.
// `animated_frame_1000_models_paired` alternates frames on 2 or 4 cores with frames of a second scene
// on one core and gives the median of the pairs' ratios (`vs_one_core`).
// The floor beside it, `animated_frame_written_bytes_copy`: every frame writes each joint's local
// transform (the motion's pose), its global transform and its joint matrix, `written_MiB` in all
// (`joint_matrix_MiB` of it the joint matrices); that benchmark times one `memcpy` of as many bytes
// between two buffers of that size (`copy_ms`, the median). Put the frame's `median_ms` over it, from
// the same run; it is a benchmark of its own so that its copy does not evict the frame's data.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/vosk_client_bench_cores.hpp"
#include "engine/asset/assets.hpp"
#include "engine/render/components.hpp"
#include "engine/render/cpu/mesh.hpp"
#include "engine/render/render_world.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/visibility.hpp"
#include "src/animation/animation_state.hpp"
#include "src/model_loader/model_loader.hpp"
#include "src/render/object_material.hpp"
#include "testing/app/test_app.hpp"
#include "testing/render/animated_frame_app.hpp"

namespace {

namespace vfr = vosk_file_readers;
using namespace vosk_client;

constexpr std::size_t models = 1000;
constexpr std::size_t joints = 25;
constexpr std::size_t parts_per_model = 3;
constexpr double frame_budget_ms = 1000.0 / 60.0;
constexpr double goal_ms = 1.0;

// A spine of five bones, with two arms on the top of the spine and two legs on its root, five
// bones each.
vfr::ZmdFile skeleton() {
    vfr::ZmdFile zmd;
    for (std::size_t j = 0; j < joints; ++j) {
        vfr::ZmdBone bone;
        if (j < 5) {
            bone.parent = static_cast<std::uint16_t>(j == 0 ? 0 : j - 1);
        } else {
            const std::size_t limb = (j - 5) / 5;
            const bool first = (j - 5) % 5 == 0;
            bone.parent = static_cast<std::uint16_t>(first ? (limb < 2 ? 4 : 0) : j - 1);
        }
        bone.position = {j == 0 ? 0.0f : 10.0f, 0.0f, j < 5 ? 20.0f : -15.0f};
        zmd.bones.push_back(bone);
    }
    return zmd;
}

ZmoAsset motion() {
    ZmoAsset motion;
    motion.num_frames = 30;
    motion.fps = 30;
    motion.interpolation_interval = 0.0001f;
    motion.bones.resize(joints);
    for (std::size_t b = 0; b < joints; ++b) {
        for (std::size_t f = 0; f < motion.num_frames; ++f) {
            const float t = static_cast<float>(f + b);
            motion.bones[b].translation.emplace_back(0.1f, 0.0f, 0.2f + 0.01f * t);
            motion.bones[b].rotation.push_back(glm::angleAxis(0.1f * t, glm::normalize(engine::Vec3(1, 0.5f, 0))));
        }
    }
    return motion;
}

engine::Mesh part_mesh(float z) {
    engine::Mesh m;
    m.insert_attribute(engine::mesh_attribute::Position,
                       std::vector<engine::Vec3>{{-0.3f, 0.0f, z}, {0.3f, 0.0f, z}, {0.3f, 0.6f, z}, {-0.3f, 0.6f, z}});
    m.insert_attribute(engine::mesh_attribute::Normal, std::vector<engine::Vec3>(4, engine::Vec3(0, 0, 1)));
    m.insert_attribute(engine::mesh_attribute::Uv0, std::vector<engine::Vec2>{{0, 1}, {1, 1}, {1, 0}, {0, 0}});
    m.indices = std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3};
    return m;
}

struct AnimatedScene {
    engine::TestApp app;

    explicit AnimatedScene(std::size_t compute_threads) {
        vosk_testing_render::build_animated_frame_app(app, compute_threads, engine::Vec3(20.0f, 8.0f, 15.0f));
        engine::World& world = app.world();

        const auto played = world.resource_mut<engine::Assets<ZmoAsset>>()->add(motion());
        std::vector<engine::Handle<engine::Mesh>> meshes;
        for (std::size_t p = 0; p < parts_per_model; ++p) {
            meshes.push_back(world.resource_mut<engine::Assets<engine::Mesh>>()->add(part_mesh(0.1f * p)));
        }
        const auto material = world.resource_mut<engine::Assets<ObjectMaterial>>()->add(ObjectMaterial{});
        const vfr::ZmdFile zmd = skeleton();
        engine::CommandBuffer buffer;
        engine::Commands commands(world, buffer);
        auto& poses = *world.resource_mut<engine::Assets<engine::SkinnedMeshInverseBindposes>>();
        for (std::size_t m = 0; m < models; ++m) {
            const engine::Entity model =
                commands
                    .spawn(engine::Transform::from_xyz(static_cast<float>(m % 40), 0.0f, -static_cast<float>(m / 40)),
                           engine::GlobalTransform(), engine::Visibility::Inherited, engine::ComputedVisibility{})
                    .id();
            engine::SkinnedMesh skin = spawn_skeleton(commands, model, zmd, poses);
            for (std::size_t p = 0; p < parts_per_model; ++p) {
                const engine::Entity part =
                    commands
                        .spawn(meshes[p], material, skin, engine::Transform(), engine::GlobalTransform(),
                               engine::Visibility::Inherited, engine::ComputedVisibility{})
                        .id();
                commands.entity(model).add_child(part);
            }
            commands.entity(model).insert(std::move(skin), SkeletalAnimation::repeat(played, std::nullopt));
        }
        buffer.apply(world);
        // Bounds, then the blend-in of the motion.
        for (int warm_up = 0; warm_up < 3; ++warm_up) {
            (void)app.step(1.0 / 60.0);
        }
    }
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// 1, 2 and 4 cores as far as the program may use them.
void core_counts(benchmark::internal::Benchmark* b) {
    for (const int cores : {1, 2, 4}) {
        if (cores <= vosk_client_bench::allowed_core_count()) {
            b->Arg(cores);
        }
    }
}

double one_core_median_ms = 0.0; // of the last `cores:1` run

void animated_frame_1000_models(benchmark::State& state) {
    const std::int64_t cores = state.range(0);
    const vosk_client_bench::OnFirstCores pinned(cores);
    AnimatedScene scene(static_cast<std::size_t>(cores - 1));
    std::vector<double> frames_ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto result = scene.app.step(1.0 / 60.0);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (!result) {
            state.SkipWithError(result.error().message().c_str());
            return;
        }
        state.SetIterationTime(took.count());
        frames_ms.push_back(took.count() * 1e3);
    }
    const auto* rw = scene.app.world().resource<engine::RenderWorld>();
    const double frame_ms = median(frames_ms);
    if (cores == 1) {
        one_core_median_ms = frame_ms;
    }
    state.counters["median_ms"] = frame_ms;
    state.counters["vs_frame_budget"] = frame_ms / frame_budget_ms;
    state.counters["vs_goal"] = frame_ms / goal_ms;
    if (one_core_median_ms > 0.0) {
        state.counters["vs_one_core"] = frame_ms / one_core_median_ms;
    }
    state.counters["extracted"] = static_cast<double>(rw->meshes.size());
    state.counters["joint_matrices"] = static_cast<double>(rw->joints.size());
}
BENCHMARK(animated_frame_1000_models)
    ->ArgName("cores")
    ->Apply(core_counts)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// 2 and 4 cores as far as the program may use them.
void core_counts_above_one(benchmark::internal::Benchmark* b) {
    for (const int cores : {2, 4}) {
        if (cores <= vosk_client_bench::allowed_core_count()) {
            b->Arg(cores);
        }
    }
}

// A frame of the scene on `cores` cores, then one of a second scene on the first core alone,
// alternately in one process: `vs_one_core` is the median of the pairs' ratios, which the host's
// speed, swinging between runs and within one, moves far less than it moves two runs' medians.
void animated_frame_1000_models_paired(benchmark::State& state) {
    const std::int64_t cores = state.range(0);
    const vosk_client_bench::OnFirstCores pinned(cores);
    AnimatedScene many(static_cast<std::size_t>(cores - 1)); // its pool's threads on all `cores`
    const vosk_client_bench::OnFirstCores caller(1);
    AnimatedScene one(0);
    const auto timed_step = [&](AnimatedScene& scene) -> double {
        const auto start = std::chrono::steady_clock::now();
        const auto result = scene.app.step(1.0 / 60.0);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (!result) {
            state.SkipWithError(result.error().message().c_str());
            return -1.0;
        }
        return took.count();
    };
    std::vector<double> many_ms;
    std::vector<double> one_ms;
    std::vector<double> ratios;
    for (auto _ : state) {
        const double a = timed_step(many);
        const double b = timed_step(one);
        if (a < 0.0 || b < 0.0) {
            return;
        }
        state.SetIterationTime(a);
        many_ms.push_back(a * 1e3);
        one_ms.push_back(b * 1e3);
        ratios.push_back(a / b);
    }
    state.counters["median_ms"] = median(many_ms);
    state.counters["one_core_median_ms"] = median(one_ms);
    state.counters["vs_one_core"] = median(ratios);
}
BENCHMARK(animated_frame_1000_models_paired)
    ->ArgName("cores")
    ->Apply(core_counts_above_one)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

void animated_frame_written_bytes_copy(benchmark::State& state) {
    const std::size_t joint_count = models * joints;
    const std::size_t matrix_bytes = joint_count * sizeof(engine::Mat4);
    const std::size_t written_bytes =
        joint_count * (sizeof(engine::Transform) + sizeof(engine::GlobalTransform)) + matrix_bytes;
    std::vector<char> from(written_bytes, 1);
    std::vector<char> to(written_bytes, 0);
    std::vector<double> copies_ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(to.data(), from.data(), written_bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        copies_ms.push_back(took.count() * 1e3);
    }
    state.counters["copy_ms"] = median(copies_ms);
    state.counters["written_MiB"] = static_cast<double>(written_bytes) / (1024.0 * 1024.0);
    state.counters["joint_matrix_MiB"] = static_cast<double>(matrix_bytes) / (1024.0 * 1024.0);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * written_bytes));
}
BENCHMARK(animated_frame_written_bytes_copy)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
