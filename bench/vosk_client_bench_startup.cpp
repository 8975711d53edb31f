// The whole start-up load (every database start-up builds, the rule calculator and the whole files, in its order) on a
// generated data tree of realistic size, from memory and from disk, against the physical floor: reading the same files'
// bytes from disk without parsing them. Peak memory is the process's peak resident size after the runs (it includes the
// in-memory tree).

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "src/lib/startup/game_data_loader.hpp"
#include "testing/sample_data/sample_data.hpp"
#include "vosk-file-readers/src/host_filesystem_device.hpp"

namespace {

using vosk_file_readers::VirtualFilesystem;
using vosk_file_readers::VirtualFilesystemDevice;

// Remembers every path opened through it.
class RecordingDevice final : public VirtualFilesystemDevice {
public:
    explicit RecordingDevice(std::unique_ptr<VirtualFilesystemDevice> inner) : inner_(std::move(inner)) {}
    vosk_core::Result<vosk_file_readers::VfsFile> open_file(const vosk_file_readers::VfsPath& path) const override {
        const std::lock_guard lock(mutex_);
        opened_.insert(std::string(path.text()));
        return inner_->open_file(path);
    }
    bool exists(const vosk_file_readers::VfsPath& path) const override { return inner_->exists(path); }
    std::set<std::string> opened() const {
        const std::lock_guard lock(mutex_);
        return opened_;
    }

private:
    std::unique_ptr<VirtualFilesystemDevice> inner_;
    mutable std::mutex mutex_;
    mutable std::set<std::string> opened_;
};

bool load_all(const VirtualFilesystem& vfs) {
    return vosk_client::build_game_data_zarn(vfs).has_value();
}

struct StartUpFiles {
    std::vector<std::filesystem::path> paths; // the host files start-up opens
    std::size_t bytes = 0;
};

// Runs the start-up load once over `folder` and lists the files it opened.
StartUpFiles start_up_files(const std::filesystem::path& folder) {
    auto recording =
        std::make_unique<RecordingDevice>(std::make_unique<vosk_file_readers::HostFilesystemDevice>(folder));
    const RecordingDevice* recorder = recording.get();
    std::vector<std::unique_ptr<VirtualFilesystemDevice>> devices;
    devices.push_back(std::move(recording));
    const VirtualFilesystem recorded(std::move(devices)); // owns the recorder
    if (!load_all(recorded)) {
        std::abort();
    }
    StartUpFiles files;
    for (const auto& path : recorder->opened()) {
        const auto file = folder / path;
        if (std::filesystem::exists(file)) {
            files.paths.push_back(file);
            files.bytes += std::filesystem::file_size(file);
        }
    }
    return files;
}

struct Tree {
    vosk_testing_sample_data::WrittenSampleData written{vosk_testing_sample_data::SampleSize::Realistic,
                                                        "vosk-startup-bench"};
    StartUpFiles start_up = start_up_files(written.folder());
    VirtualFilesystem memory = written.memory_filesystem();
    VirtualFilesystem disk = written.disk_filesystem();
};

// Built once; the written tree is removed when the program ends.
const Tree& tree() {
    static const Tree t;
    return t;
}

void report(benchmark::State& state) {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["files"] = static_cast<double>(tree().start_up.paths.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * tree().start_up.bytes));
}

void BM_start_up_load_from_memory(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(load_all(tree().memory));
    }
    report(state);
}
BENCHMARK(BM_start_up_load_from_memory)->Unit(benchmark::kMillisecond);

void BM_start_up_load_from_disk(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(load_all(tree().disk));
    }
    report(state);
}
BENCHMARK(BM_start_up_load_from_disk)->Unit(benchmark::kMillisecond);

// The floor: the same files read whole into memory, nothing parsed (warm page cache).
void BM_start_up_files_read_from_disk(benchmark::State& state) {
    std::vector<char> buffer;
    for (auto _ : state) {
        for (const auto& path : tree().start_up.paths) {
            std::ifstream file(path, std::ios::binary);
            buffer.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    report(state);
}
BENCHMARK(BM_start_up_files_read_from_disk)->Unit(benchmark::kMillisecond);

} // namespace
