// The whole start-up load (every database start-up builds, the rule calculator and the whole files, in its order) on a
// generated data tree of realistic size, from memory and from disk, against the physical floor: reading the same files'
// bytes with plain open/read/close into one buffer, without parsing them.
//
// `BM_start_up_load_vs_read` times the load from disk and the floor in turn in one run and reports the ratio of their
// medians (`vs_read`). `BM_start_up_fresh_process` runs the load once in a new process of this program, the way the
// client starts, and reports its time over the warm floor (`vs_read`) and the process's peak memory growth during the
// load over the files' bytes (`peak_vs_bytes`).

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/vosk_client_bench_heap.hpp"
#include "src/lib/startup/game_data_loader.hpp"
#include "testing/sample_data/sample_data.hpp"
#include "vosk-file-readers/src/host_filesystem_device.hpp"

extern char** environ;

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

VirtualFilesystem host_filesystem(const std::filesystem::path& folder,
                                  std::unique_ptr<VirtualFilesystemDevice> device = nullptr) {
    if (!device) {
        device = std::make_unique<vosk_file_readers::HostFilesystemDevice>(folder);
    }
    std::vector<std::unique_ptr<VirtualFilesystemDevice>> devices;
    devices.push_back(std::move(device));
    return VirtualFilesystem(std::move(devices));
}

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The child side of `BM_start_up_fresh_process`: a new process of this program, started with the tree's folder in
// this variable and a filter for `BM_start_up_child`, which is registered only then. It loads the tree once and
// prints its time and peak memory growth.
constexpr const char* child_variable = "VOSK_STARTUP_BENCH_CHILD";
constexpr const char* child_filter = "--benchmark_filter=^BM_start_up_child/";

double cpu_seconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_start_up_child(benchmark::State& state, const std::string& folder) {
    for (auto _ : state) {
        const VirtualFilesystem vfs = host_filesystem(folder);
        const auto start = Clock::now();
        const double cpu_start = cpu_seconds();
        // The heap the load holds at its peak (the child loads on one thread).
        vosk_client_bench::start_heap_peak();
        const bool loaded = load_all(vfs);
        const std::int64_t heap_peak = vosk_client_bench::stop_heap_peak();
        const double cpu = cpu_seconds() - cpu_start;
        const double seconds = seconds_since(start);
        std::printf("vosk-startup-child %d %.9f %.9f %lld\n", loaded ? 1 : 0, seconds, cpu,
                    static_cast<long long>(heap_peak));
        std::fflush(stdout);
        std::_Exit(0);
    }
}

struct FreshProcessChild {
    FreshProcessChild() {
        if (const char* folder = std::getenv(child_variable)) {
            benchmark::RegisterBenchmark("BM_start_up_child", BM_start_up_child, std::string(folder))->Iterations(1);
        }
    }
};
const FreshProcessChild fresh_process_child;

struct StartUpFiles {
    std::vector<std::filesystem::path> paths; // the host files start-up opens
    std::size_t bytes = 0;
};

// Runs the start-up load once over `folder` and lists the files it opened.
StartUpFiles start_up_files(const std::filesystem::path& folder) {
    auto recording =
        std::make_unique<RecordingDevice>(std::make_unique<vosk_file_readers::HostFilesystemDevice>(folder));
    const RecordingDevice* recorder = recording.get();
    const VirtualFilesystem recorded = host_filesystem(folder, std::move(recording)); // owns the recorder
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

// The floor: every file opened, read whole into one reused buffer and closed, nothing parsed (warm page cache).
std::size_t read_files(const std::vector<std::filesystem::path>& paths, std::vector<char>& buffer) {
    std::size_t total = 0;
    for (const auto& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            std::abort();
        }
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            std::abort();
        }
        buffer.resize(std::max(buffer.size(), static_cast<std::size_t>(info.st_size)));
        std::size_t done = 0;
        while (done < static_cast<std::size_t>(info.st_size)) {
            const ssize_t n = ::read(fd, buffer.data() + done, static_cast<std::size_t>(info.st_size) - done);
            if (n <= 0) {
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
        total += done;
    }
    return total;
}

void BM_start_up_files_read_from_disk(benchmark::State& state) {
    std::vector<char> buffer;
    for (auto _ : state) {
        benchmark::DoNotOptimize(read_files(tree().start_up.paths, buffer));
    }
    report(state);
}
BENCHMARK(BM_start_up_files_read_from_disk)->Unit(benchmark::kMillisecond);

// The load from disk and the floor in turn; the iteration time is the load's. `cpu_vs_read` compares their processor
// time, which a busy machine disturbs less than the wall time.
// The load's wall and processor times beside those of the `read()` floor, taken in turn in one run.
struct LoadVsRead {
    std::vector<char> buffer;
    std::vector<double> loads;
    std::vector<double> load_cpus;
    std::vector<double> reads;
    std::vector<double> read_cpus;

    void add_load(double seconds, double cpu) {
        loads.push_back(seconds);
        load_cpus.push_back(cpu);
    }

    void time_floor() {
        const auto start = Clock::now();
        const double cpu_start = cpu_seconds();
        benchmark::DoNotOptimize(read_files(tree().start_up.paths, buffer));
        read_cpus.push_back(cpu_seconds() - cpu_start);
        reads.push_back(seconds_since(start));
    }

    void report_ratios(benchmark::State& state) const {
        state.counters["read_ms"] = median(reads) * 1e3;
        state.counters["vs_read"] = median(loads) / median(reads);
        state.counters["cpu_vs_read"] = median(load_cpus) / median(read_cpus);
    }
};

void BM_start_up_load_vs_read(benchmark::State& state) {
    LoadVsRead timings;
    (void)tree(); // written before the first timing
    for (auto _ : state) {
        const auto start = Clock::now();
        const double cpu_start = cpu_seconds();
        benchmark::DoNotOptimize(load_all(tree().disk));
        const double cpu = cpu_seconds() - cpu_start;
        timings.add_load(seconds_since(start), cpu);
        timings.time_floor();
        state.SetIterationTime(timings.loads.back());
    }
    report(state);
    timings.report_ratios(state);
}
BENCHMARK(BM_start_up_load_vs_read)->Unit(benchmark::kMillisecond)->UseManualTime();

struct ChildRun {
    double seconds = 0.0;
    double cpu_seconds = 0.0;
    long long peak_heap = 0;
};

ChildRun run_fresh_process() {
    int out[2];
    if (::pipe(out) != 0) {
        std::abort();
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        variables.emplace_back(*entry);
    }
    variables.push_back(std::string(child_variable) + "=" + tree().written.folder().string());
    std::vector<char*> envp;
    for (auto& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    std::string filter = child_filter;
    char* argv[] = {self, filter.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, self, &actions, nullptr, argv, envp.data()) != 0) {
        std::abort();
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string output;
    char chunk[4096];
    for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;) {
        output.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    const auto at = output.rfind("vosk-startup-child ");
    if (at == std::string::npos) {
        std::abort();
    }
    std::istringstream line(output.substr(at + 19));
    int loaded = 0;
    ChildRun run;
    line >> loaded >> run.seconds >> run.cpu_seconds >> run.peak_heap;
    if (loaded != 1) {
        std::abort();
    }
    return run;
}

// A new process per iteration; the iteration time is the load's, timed inside the child. `cpu_vs_read` compares the
// processor time of both, which a busy machine disturbs less than the wall time.
void BM_start_up_fresh_process(benchmark::State& state) {
    LoadVsRead timings;
    std::vector<double> peaks;
    (void)tree();
    for (auto _ : state) {
        const ChildRun run = run_fresh_process();
        timings.add_load(run.seconds, run.cpu_seconds);
        peaks.push_back(static_cast<double>(run.peak_heap));
        timings.time_floor();
        state.SetIterationTime(run.seconds);
    }
    report(state);
    timings.report_ratios(state);
    const auto bytes = static_cast<double>(tree().start_up.bytes);
    state.counters["peak_heap_MiB"] = median(peaks) / (1024.0 * 1024.0);
    state.counters["peak_vs_bytes"] = median(peaks) / bytes;
}
BENCHMARK(BM_start_up_fresh_process)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

} // namespace
