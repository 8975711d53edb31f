// Start-up to the first frame: the whole client app, assembled as the program assembles it (headless:
// no native window, no GPU) and stepped once on a generated data tree of realistic size (from memory
// and from disk). The frame includes every plugin, every database, the model files, the camera, the
// damage-number assets, the GUI fonts and the network thread's start. Peak memory is the process's peak resident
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
#include "src/lib/app_state.hpp"
#include "src/lib/client_app.hpp"
#include "src/lib/config.hpp"
#include "testing/sample_data/sample_data.hpp"
#include "vosk-file-readers/src/host_filesystem_device.hpp"

namespace {

using vosk_client::SharedFilesystem;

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
