// Start-up to the first frame: the whole client app, assembled as the program assembles it (headless:
// no native window, no GPU) and stepped once on a generated data tree of realistic size (from memory
// and from disk). The frame includes every plugin, every database, the model files, the camera, the
// damage-number assets, the GUI fonts and the network thread's start. Peak memory is the process's peak resident
// size after the runs (it includes the in-memory tree).

#include <sys/resource.h>

#include <memory>

#include <benchmark/benchmark.h>

#include "engine/app/app.hpp"
#include "src/app/client_app.hpp"
#include "src/core/app_state.hpp"
#include "src/settings/config.hpp"
#include "testing/sample_data/sample_data.hpp"

namespace {

using vosk_client::SharedFilesystem;

struct Trees {
    vosk_testing_sample_data::WrittenSampleData written{vosk_testing_sample_data::SampleSize::Realistic,
                                                        "vosk-first-frame-bench"};
    SharedFilesystem memory = std::make_shared<const vosk_file_readers::VirtualFilesystem>(written.memory_filesystem());
    SharedFilesystem disk = std::make_shared<const vosk_file_readers::VirtualFilesystem>(written.disk_filesystem());
};

// Built once; the written tree is removed when the program ends.
const Trees& trees() {
    static const Trees t;
    return t;
}

// Builds the client app over `vfs` and runs its first frame; false when start-up stopped.
bool first_frame(const SharedFilesystem& vfs) {
    engine::App app;
    auto network = vosk_client::build_client_app(app, vfs, nullptr, vosk_client::Config{},
                                                 vosk_client::AppState::GameLogin, {}, {.headless = true});
    return network.has_value() && app.update().has_value();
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
