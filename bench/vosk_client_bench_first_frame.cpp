// Start-up to the first frame: a headless app with the asset server over the data, the GUI
// context and both start-up data systems, built and stepped once on a generated data tree of
// realistic size (from memory and from disk). The frame includes every database, the model files,
// the camera, the damage-number assets and the GUI fonts. Peak memory is the process's peak resident
// size after the runs (it includes the in-memory tree).

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "engine/app/app.hpp"
#include "engine/app/task_pool_plugin.hpp"
#include "engine/app/time.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/animation/zmo_asset.hpp"
#include "src/lib/load_common_game_data.hpp"
#include "src/lib/load_game_data_zarn.hpp"
#include "src/render/damage_digit_material.hpp"
#include "src/vfs_asset_io.hpp"
#include "testing/sample_data/sample_data.hpp"
#include "vosk-file-readers/src/host_filesystem_device.hpp"

namespace {

using SharedFilesystem = std::shared_ptr<const vosk_file_readers::VirtualFilesystem>;

SharedFilesystem one_device(std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice> device) {
    std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
    devices.push_back(std::move(device));
    return std::make_shared<const vosk_file_readers::VirtualFilesystem>(std::move(devices));
}

struct Trees {
    std::filesystem::path folder;
    SharedFilesystem memory;
    SharedFilesystem disk;
};

const Trees& trees() {
    static const Trees t = [] {
        Trees result;
        const auto generated =
            vosk_testing_sample_data::build_sample_data(vosk_testing_sample_data::SampleSize::Realistic);
        result.folder = std::filesystem::temp_directory_path() / fmt::format("vosk-first-frame-bench-{}", ::getpid());
        if (!vosk_testing_sample_data::write_sample_data(generated, result.folder)) {
            std::abort();
        }
        auto memory = std::make_unique<vosk_testing_files::MemoryDevice>();
        vosk_testing_sample_data::add_to_device(generated, *memory);
        result.memory = one_device(std::move(memory));
        result.disk = one_device(std::make_unique<vosk_file_readers::HostFilesystemDevice>(result.folder));
        return result;
    }();
    // Removes the written tree when the program ends.
    static const struct Cleanup {
        std::filesystem::path folder;
        ~Cleanup() {
            std::error_code error;
            std::filesystem::remove_all(folder, error);
        }
    } cleanup{t.folder};
    return t;
}

// Builds the start-up app over `vfs` and runs its first frame; false when start-up stopped.
bool first_frame(const SharedFilesystem& vfs) {
    engine::App app;
    app.insert_resource(engine::AssetServer(std::make_shared<vosk_client::VfsAssetIo>(vfs)));
    app.insert_resource(vosk_client::VfsResource{vfs});
    app.add_plugin(engine::TaskPoolPlugin{});
    app.add_plugin(engine::TimePlugin{});
    app.add_plugin(engine::AssetPlugin{});
    engine::init_asset<engine::Image>(app);
    engine::init_asset<vosk_client::ZmoAsset>(app);
    engine::init_asset<vosk_client::DamageDigitMaterial>(app);
    app.init_resource<engine::GuiContext>();
    app.add_systems(engine::Startup, engine::system<&vosk_client::load_game_data_zarn>());
    app.add_systems(engine::PostStartup, engine::system<&vosk_client::load_common_game_data>());
    return app.update().has_value();
}

void report(benchmark::State& state) {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_first_frame_from_memory(benchmark::State& state) {
    const auto& vfs = trees().memory;
    for (auto _ : state) {
        if (!first_frame(vfs)) {
            state.SkipWithError("start-up stopped");
            break;
        }
    }
    report(state);
}
BENCHMARK(BM_first_frame_from_memory)->Unit(benchmark::kMillisecond);

void BM_first_frame_from_disk(benchmark::State& state) {
    const auto& vfs = trees().disk;
    for (auto _ : state) {
        if (!first_frame(vfs)) {
            state.SkipWithError("start-up stopped");
            break;
        }
    }
    report(state);
}
BENCHMARK(BM_first_frame_from_disk)->Unit(benchmark::kMillisecond);

} // namespace
