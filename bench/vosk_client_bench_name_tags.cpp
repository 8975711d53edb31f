// Name tags over 1,000 tagged entities (600 monsters sharing 40 names, 300 characters with their own
// names, 100 titled NPCs sharing 20 names) and the player:
// - `warm`: one frame of the four tag systems, transform and visibility propagation once every tag
//   exists (health bars refilled, the selection moving between two monsters);
// - `rebuild_all`: the frames from a full clear until every entity has its new tag (layout, one
//   texture per distinct name, the parts of 1,000 tags rewritten); `slowest_frame_ms` is the
//   longest of those frames, `frame_1_ms` … `frame_3_ms` each of the first three, all medians over
//   the iterations;
// - `reference_extract`: the renderer's own per-frame pass over the same tags' rectangles, the
//   reference the two are compared with, as ratios of the times of one run.
// `budget` is a frame's share of the 16.7 ms frame budget.

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/app/system_config.hpp"
#include "engine/transform/propagate.hpp"
#include "src/render/world_ui.hpp"
#include "src/systems/name_tags/name_tag_system.hpp"
#include "src/systems/name_tags/name_tag_update_systems.hpp"
#include "src/systems/name_tags/name_tag_visibility_system.hpp"
#include "src/tests/systems/name_tags/name_tag_fixture.hpp"

namespace {

using namespace vosk_client;

constexpr double frame_budget_seconds = 0.0167;
constexpr std::size_t tagged_count = 1000;

struct TagWorld {
    engine::TestApp app;
    std::vector<engine::Entity> owners;
    engine::Entity player;

    TagWorld() {
        app.add_plugin(engine::TransformPlugin{});
        app.add_plugin(engine::VisibilityPlugin{});
        testing::add_name_tag_world(app);
        using engine::system;
        app.add_systems(engine::Update, system<&name_tag_system>());
        app.add_systems(engine::Update, system<&name_tag_update_color_system>().after(&name_tag_system));
        app.add_systems(engine::Update, system<&name_tag_update_healthbar_system>().after(&name_tag_system));
        app.add_systems(engine::Update, system<&name_tag_visibility_system>().after(&name_tag_system));
        app.finish();
        engine::World& w = app.world();
        player = testing::spawn_name_tag_owner(w, {"Hero", ClientEntityType::Character, 1, 2, 40});
        w.insert(player, PlayerCharacter{});
        for (std::size_t i = 0; i < tagged_count; ++i) {
            const std::size_t id = i + 2;
            const float x = static_cast<float>(i % 40) * 2.0f;
            const float z = static_cast<float>(i / 40) * 2.0f;
            testing::NameTagOwner o =
                i < 600 ? testing::NameTagOwner{"Monster " + std::to_string(i % 40),
                                                ClientEntityType::Monster,
                                                id,
                                                100,
                                                static_cast<std::uint32_t>(i % 80),
                                                true}
                : i < 900
                    ? testing::NameTagOwner{"Player" + std::to_string(i), ClientEntityType::Character, id, 2 + i % 2}
                    : testing::NameTagOwner{
                          "[Merchant] Trader " + std::to_string(i % 20), ClientEntityType::Npc, id, 1, 30, true};
            o.position = engine::Vec3(x, 0.0f, z);
            o.hp = static_cast<std::int32_t>(i % 100);
            owners.push_back(testing::spawn_name_tag_owner(w, o));
        }
        rebuild();
    }

    [[nodiscard]] bool all_tagged() {
        for (const engine::Entity e : owners) {
            if (!app.world().has<NameTagEntity>(e)) {
                return false;
            }
        }
        return true;
    }

    // Frames until every owner has its new tag; the number of frames it took. `times`, when
    // given, receives each frame's time in seconds.
    int rebuild(std::vector<double>* times = nullptr) {
        app.world().resource_mut<NameTagCache>()->clear_all = true;
        int frames = 0;
        do {
            const auto start = std::chrono::steady_clock::now();
            (void)app.step(1.0 / 60.0);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            if (times != nullptr) {
                times->push_back(took.count());
            }
            ++frames;
        } while ((frames < 2 || !all_tagged() || !app.world().resource<NameTagCache>()->outdated.empty()) &&
                 frames < 10);
        return frames;
    }
};

void report_budget(benchmark::State& state, double frames_per_iteration) {
    state.counters["budget"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * frames_per_iteration * frame_budget_seconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_NameTags_warm(benchmark::State& state) {
    TagWorld world;
    std::size_t frame = 0;
    for (auto _ : state) {
        world.app.world().resource_mut<SelectedTarget>()->selected_entity = world.owners[frame++ % 2];
        (void)world.app.step(1.0 / 60.0);
    }
    report_budget(state, 1.0);
}

double median_ms(std::vector<double> seconds) {
    if (seconds.empty()) {
        return 0.0;
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2] * 1e3;
}

void BM_NameTags_rebuild_all(benchmark::State& state) {
    TagWorld world;
    int frames = 0;
    std::vector<double> slowest;
    std::vector<std::vector<double>> per_frame(3);
    std::vector<double> times;
    for (auto _ : state) {
        times.clear();
        frames = world.rebuild(&times);
        slowest.push_back(*std::max_element(times.begin(), times.end()));
        for (std::size_t i = 0; i < per_frame.size() && i < times.size(); ++i) {
            per_frame[i].push_back(times[i]);
        }
    }
    if (!world.all_tagged()) {
        state.SkipWithError("tags were not rebuilt");
    }
    state.counters["frames"] = frames;
    // The median over the iterations of the rebuild's longest frame: the hitch a player sees.
    state.counters["slowest_frame_ms"] = median_ms(std::move(slowest));
    for (std::size_t i = 0; i < per_frame.size(); ++i) {
        state.counters["frame_" + std::to_string(i + 1) + "_ms"] = median_ms(std::move(per_frame[i]));
    }
}

void BM_NameTags_reference_extract(benchmark::State& state) {
    TagWorld world;
    std::vector<ExtractedRect> rects;
    for (auto _ : state) {
        extract_world_ui_rects(world.app.world(), rects);
        benchmark::DoNotOptimize(rects.data());
    }
    state.counters["rects"] = static_cast<double>(rects.size());
}

} // namespace

BENCHMARK(BM_NameTags_reference_extract)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NameTags_warm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NameTags_rebuild_all)->Unit(benchmark::kMillisecond);
