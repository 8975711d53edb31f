// Zone loading: `load_zone` over an in-memory data tree for a zone without blocks, with 16 × 16 and
// with 20 × 20 blocks of 65 × 65 heights and 16 × 16 tiles, on 1, 2 and 4 threads against 1 in the
// same run; the terrain height query; and the meshes and collider built for one block.

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "engine/asset/load_context.hpp"
#include "src/asset_io/vfs_asset_io.hpp"
#include "src/startup/allocator_policy.hpp"
#include "src/zone_loader/terrain_block.hpp"
#include "src/zone_loader/zone_loader.hpp"
#include "testing/files/him_writer.hpp"
#include "testing/files/memory_device.hpp"
#include "testing/files/til_writer.hpp"
#include "testing/files/zon_writer.hpp"
#include "testing/files/zsc_writer.hpp"

namespace {

namespace vfr = vosk_file_readers;
using namespace vosk_client;

// Block numbers in the tree start here in both directions, so a side of 20 covers blocks 22 to 41.
// The height query derives its coordinate ranges from the same constant.
constexpr std::size_t first_block = 22;

// Neighbouring blocks agree on their shared edge because each block advances 64 samples but stores
// 65. Column 64 of block 22 and column 0 of block 23 both use 22 * 64 + 64 = 23 * 64 = 1472,
// giving 1472 % 97 = 17. Samples are appended row by row.
vfr::HimFile heights(std::size_t bx, std::size_t by) {
    vfr::HimFile him{65, 65, {}};
    for (int r = 0; r < 65; ++r) {
        for (int c = 0; c < 65; ++c) {
            him.heights.push_back(static_cast<float>((bx * 64 + static_cast<std::size_t>(c)) % 97 +
                                                     (by * 64 + static_cast<std::size_t>(r)) % 89));
        }
    }
    return him;
}

// The 256 indexes cycle through 0 to 6, so each one names one of the seven tiles in
// `zone_description`.
vfr::TilFile tiles() {
    vfr::TilFile til{16, 16, {}};
    for (std::uint32_t n = 0; n < 256; ++n) {
        til.tile_indexes.push_back(n % 7);
    }
    return til;
}

// The sizes agree with the block layout: 16 tiles of 4 grid steps of 250 units make a block 16000
// units wide, the factor used by the height query. The last tile is given the numbers 6 and 7,
// which is why there are eight texture names for seven tiles.
vfr::ZonFile zone_description() {
    vfr::ZonFile zon;
    zon.grid_per_patch = 4.0f;
    zon.grid_size = 250.0f;
    for (int n = 0; n < 8; ++n) {
        zon.tile_textures.push_back(fmt::format("T{}.DDS", n));
    }
    for (std::uint32_t n = 0; n < 7; ++n) {
        zon.tiles.push_back({n, n + 1, 0, 0, true, vfr::ZonTileRotation::None});
    }
    return zon;
}

// Zone 1 in "Z" with `side` × `side` blocks.
struct ZoneTree {
    // With a side of 0 both loops are skipped, leaving only the zone description and two empty ZSC
    // files, so that case measures the load's fixed cost.
    explicit ZoneTree(std::size_t side) {
        auto device = std::make_unique<vosk_testing_files::MemoryDevice>();
        device->add("Z/ZONE.ZON", vosk_testing_files::write_zon(zone_description()));
        device->add("Z/CNST.ZSC", vosk_testing_files::write_zsc({}));
        device->add("Z/DECO.ZSC", vosk_testing_files::write_zsc({}));
        // Encoded once because every block has the same tiles; the heights depend on the block and
        // are written for each.
        const auto til = vosk_testing_files::write_til(tiles());
        for (std::size_t by = first_block; by < first_block + side; ++by) {
            for (std::size_t bx = first_block; bx < first_block + side; ++bx) {
                device->add(fmt::format("Z/{}_{}.HIM", bx, by), vosk_testing_files::write_him(heights(bx, by)));
                device->add(fmt::format("Z/{}_{}.TIL", bx, by), til);
            }
        }
        std::vector<std::unique_ptr<vfr::VirtualFilesystemDevice>> devices;
        // The device is given away here, so every file has to be added before this point.
        devices.push_back(std::move(device));
        auto vfs = std::make_shared<const vfr::VirtualFilesystem>(std::move(devices));
        state = std::make_shared<engine::detail::ServerState>(std::make_shared<VfsAssetIo>(std::move(vfs)));
        vosk_data::ZoneListEntry entry;
        entry.zon_file = vfr::VfsPathBuf("Z/ZONE.ZON");
        entry.zsc_cnst = vfr::VfsPathBuf("Z/CNST.ZSC");
        entry.zsc_deco = vfr::VfsPathBuf("Z/DECO.ZSC");
        zones.zones.resize(2);
        zones.zones[1] = entry;
    }

    // Replaces the pool of the shared state, so it has to be called before the `load` it should
    // affect.
    void use_pool(std::size_t threads) { state->io = std::make_shared<engine::IoTaskPool>(threads); }

    // Every call makes a new context over the same state. A failed load aborts, so it can't enter
    // the timings as a very short one.
    ZoneLoaderAsset load() {
        engine::LoadContext context(*state, "1.zone_loader");
        const std::uint8_t request[] = {1, 0};
        auto zone = load_zone(zones, request, context);
        if (!zone) {
            std::abort();
        }
        return std::move(*zone);
    }

    std::shared_ptr<engine::detail::ServerState> state;
    vosk_data::ZoneList zones;
};

// Takes a copy, so sorting leaves the caller's order alone. An even count yields the upper middle
// value: index 2 of four.
double median_load_time(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double timed_load(ZoneTree& tree) {
    const auto start = std::chrono::steady_clock::now();
    // The loaded zone is a temporary that dies at the end of this statement, so the measured time
    // includes freeing it.
    benchmark::DoNotOptimize(tree.load());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// state.range(0): blocks per side; state.range(1): threads that load, the calling thread (which
// reads blocks beside the pool) and range(1) - 1 pool threads. Each iteration loads the zone
// on one thread and then on range(1) threads; the iteration time is the second load's, and
// `vs_one_thread` the ratio of their medians. Pin the run to as many cores as threads.
// The loads run under the client's allocator policy, as in the program.
void load_zone_benchmark(benchmark::State& state) {
    vosk_client::set_allocator_policy();
    const auto side = static_cast<std::size_t>(state.range(0));
    const auto threads = static_cast<std::size_t>(state.range(1));
    ZoneTree one(side);
    one.use_pool(0);
    // A second tree keeps its own state and pool, so no pool is swapped between the paired loads.
    ZoneTree many(side);
    // With `threads` at 1 this is also a pool of 0, so both sides do the same work and the ratio
    // should be near 1.
    many.use_pool(threads - 1);
    std::vector<double> one_times;
    std::vector<double> many_times;
    for (auto _ : state) {
        one_times.push_back(timed_load(one));
        many_times.push_back(timed_load(many));
        state.SetIterationTime(many_times.back());
    }
    state.counters["blocks"] = static_cast<double>(side * side);
    state.counters["median_ms"] = median_load_time(many_times) * 1e3;
    state.counters["one_thread_ms"] = median_load_time(one_times) * 1e3;
    // Below 1 means the threads help: 30 ms against 100 ms gives 0.3.
    state.counters["vs_one_thread"] = median_load_time(many_times) / median_load_time(one_times);
}

// Registers nine combinations. The argument order must match `range(0)` and `range(1)`, and manual
// time makes the reported time the one passed to `SetIterationTime`.
void load_zone_arguments(benchmark::internal::Benchmark* b) {
    for (std::int64_t side : {0, 16, 20}) {
        for (std::int64_t threads : {1, 2, 4}) {
            b->Args({side, threads});
        }
    }
    b->ArgNames({"side", "threads"})->Unit(benchmark::kMillisecond)->UseManualTime();
}
BENCHMARK(load_zone_benchmark)->Name("load_zone")->Apply(load_zone_arguments);

void get_terrain_height_benchmark(benchmark::State& state) {
    ZoneTree tree(20);
    tree.use_pool(0);
    const ZoneLoaderAsset zone = tree.load();
    // The fixed seed repeats the same points in every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(static_cast<float>(first_block) * 16000.0f,
                                            static_cast<float>(first_block + 20) * 16000.0f);
    // World y falls as the block row grows, hence the subtraction from 65: rows 22 to 41 span 23 *
    // 16000 = 368000 to 43 * 16000 = 688000.
    std::uniform_real_distribution<float> y(static_cast<float>(65 - first_block - 20) * 16000.0f,
                                            static_cast<float>(65 - first_block) * 16000.0f);
    std::vector<std::pair<float, float>> points(4096);
    for (auto& p : points) {
        p = {x(random), y(random)};
    }
    std::size_t n = 0;
    for (auto _ : state) {
        // The mask wraps the index without a division and works only while the point count is a
        // power of two: 4096 & 4095 is 0.
        const auto& [px, py] = points[n++ & 4095];
        benchmark::DoNotOptimize(zone.get_terrain_height(px, py));
    }
}
BENCHMARK(get_terrain_height_benchmark)->Name("get_terrain_height");

void terrain_block_mesh_benchmark(benchmark::State& state) {
    ZoneTree tree(1);
    tree.use_pool(0);
    const ZoneLoaderAsset zone = tree.load();
    // A side of 1 creates just this block. The reference points into `zone`, which must outlive
    // it.
    const ZoneLoaderBlock& block = *zone.block(first_block, first_block);
    std::vector<engine::Handle<engine::Image>> textures(8);
    for (auto _ : state) {
        // The textures come first because the mesh is built from their result; all three steps are
        // timed together.
        TerrainBlockTextures built = build_terrain_block_textures(zone, block, {}, textures);
        benchmark::DoNotOptimize(build_terrain_mesh(block.him, built));
        benchmark::DoNotOptimize(build_terrain_collider(block.him));
    }
}
BENCHMARK(terrain_block_mesh_benchmark)->Name("terrain_block_mesh")->Unit(benchmark::kMicrosecond);

} // namespace
