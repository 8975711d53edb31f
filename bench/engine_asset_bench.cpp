// The asset server: 1,000 small loads through a threaded I/O pool, and the frame cost of the asset
// systems when nothing is loading.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/app/app.hpp"
#include "engine/app/task_pool_plugin.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/asset/load_context.hpp"
#include "engine/asset/memory_reader.hpp"

namespace {

using namespace engine;

struct Blob {
    std::vector<std::uint8_t> bytes;
};

// Each value of N makes a distinct empty type, so every init_asset<Other<N>> registers a separate
// asset type without adding any data.
template <int N>
struct Other {};

class BlobLoader final : public AssetLoader {
public:
    [[nodiscard]] std::vector<std::string> extensions() const override { return {"bin"}; }
    vosk_core::Result<void> load(std::span<const std::uint8_t> bytes, LoadContext& context) const override {
        // The bytes are copied out of the span, so the Blob owns its data and does not depend on
        // how long the reader's buffer lives.
        context.set_default(Blob{{bytes.begin(), bytes.end()}});
        return {};
    }
};

constexpr int asset_count = 1000;

// Builds an app with its own in-memory files, so no disk access enters the figures. The server
// must be inserted before add_loader, which fetches it back from the world.
std::unique_ptr<App> make_app(std::size_t io_threads) {
    auto files = std::make_shared<MemoryReader>();
    for (int i = 0; i < asset_count; ++i) {
        // The narrowing cast wraps modulo 256, so file 300 is filled with the value 44.
        files->insert(fmt::format("blobs/{}.bin", i), Bytes(64, static_cast<std::uint8_t>(i)));
    }
    auto app = std::make_unique<App>();
    TaskPoolPlugin pools;
    pools.io_threads = io_threads;
    pools.compute_threads = 1;
    app->add_plugin(pools);
    app->insert_resource(AssetServer(files));
    app->add_plugin(AssetPlugin{});
    init_asset<Blob>(*app);
    app->world().resource<AssetServer>()->add_loader(std::make_shared<BlobLoader>());
    return app;
}

void BM_load_1000_small_assets(benchmark::State& state) {
    // Every iteration gets a new app, so Assets<Blob> starts empty; the wait below counts its
    // entries and would end early on leftovers.
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<App> app = make_app(static_cast<std::size_t>(state.range(0)));
        if (!app->update()) {
            state.SkipWithError("the first frame failed");
            return;
        }
        // Held until the wait is over, and reserved up front so that growing the vector is not
        // part of the timed section.
        std::vector<Handle<Blob>> handles;
        handles.reserve(asset_count);
        state.ResumeTiming();
        const AssetServer& server = *app->world().resource<AssetServer>();
        for (int i = 0; i < asset_count; ++i) {
            handles.push_back(server.load<Blob>(fmt::format("blobs/{}.bin", i)));
        }
        // Runs frames until all the blobs are stored. This relies on every load succeeding, so the
        // paths must match those make_app inserted.
        while (app->world().resource<Assets<Blob>>()->size() < asset_count) {
            benchmark::DoNotOptimize(app->update());
        }
        state.PauseTiming();
        handles.clear();
        app.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * asset_count);
}
// The argument is the number of I/O threads. Wall time is used because the loads run on pool
// threads, whose work the main thread's CPU time would miss.
BENCHMARK(BM_load_1000_small_assets)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ten registered asset types, nothing loading: what the asset systems add to a frame.
void BM_idle_frame_with_asset_systems(benchmark::State& state) {
    // make_app has already registered Blob, so the nine types below bring the total to ten.
    std::unique_ptr<App> app = make_app(2);
    init_asset<Other<1>>(*app);
    init_asset<Other<2>>(*app);
    init_asset<Other<3>>(*app);
    init_asset<Other<4>>(*app);
    init_asset<Other<5>>(*app);
    init_asset<Other<6>>(*app);
    init_asset<Other<7>>(*app);
    init_asset<Other<8>>(*app);
    init_asset<Other<9>>(*app);
    if (!app->update()) {
        state.SkipWithError("the first frame failed");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(app->update());
    }
}
BENCHMARK(BM_idle_frame_with_asset_systems)->Unit(benchmark::kMicrosecond);

} // namespace
