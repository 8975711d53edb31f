// The whole start-up load (every database start-up builds, the rule calculator and the whole files, in its order) on a
// generated data tree of realistic size, from memory and from disk, against the physical floor: reading the same files'
// bytes with plain open/read/close into one buffer, without parsing them.
//
// The load builds its tables side by side on every core the process may use, so the ratio benchmarks run once per
// number of cores, `cores:1`, `cores:2` and `cores:4` (those the program's affinity mask allows, and all of its cores
// when that is another number), each in processes of this program started on the first cores of that mask, as
// `taskset -c` would start the client; pin the run to four quiet cores to have every figure in one run.
// - `BM_start_up_load_vs_read/cores:N`: one process loads the tree again and again from disk, each load followed by
//   the floor; the ratio of their medians is `vs_read` (the warm load).
// - `BM_start_up_fresh_process/cores:N`: a new process per iteration, started as the client starts (its allocator
//   policy first), loads the tree once; `vs_read` is that load's time over the warm floor, `peak_vs_bytes` the peak of
//   the heap that all its threads hold during the load over the files' bytes.
// - `cpu_vs_read` is the load's processor time, on all its threads, over the floor's.
// - `BM_start_up_tables_vs_read/part:N`: a child as the warm load's on the first core, reading on one thread only the
//   tables the load opens, through the same filesystem and with nothing built from them, timed in turn with the floor
//   of all the load's files: `part:0` the data tables (every cell walked and checked), `part:1` the same with every
//   cell then read as a number, as the row builders read theirs, `part:2` the string tables, `part:3` parts 0 and 2 in
//   turn. Part 3 is the share of the `cores:1` ratio that no row builder can take away, in the same units.
// The loads time the building only: start-up keeps what it built, so the databases are dropped after the timing.
// The start-up goal is judged by the `cores:4` figures (the client builds on every core it has, and four is a common
// player's machine): warm `vs_read`, fresh `vs_read` and `peak_vs_bytes`. The `cores:1` figures are the work itself,
// which more cores must not make larger.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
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
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/vosk_client_bench_cores.hpp"
#include "bench/vosk_client_bench_heap.hpp"
#include "src/startup/allocator_policy.hpp"
#include "src/startup/game_data_loader.hpp"
#include "testing/sample_data/sample_data.hpp"
#include "vosk-file-readers/src/host_filesystem_device.hpp"
#include "vosk-file-readers/src/stb.hpp"
#include "vosk-file-readers/src/stl.hpp"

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

double cpu_seconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct StartUpFiles {
    std::vector<std::filesystem::path> paths; // the host files start-up opens
    std::vector<std::string> stb_tables;      // the data tables among them, as data paths
    std::vector<std::string> stl_tables;      // the string tables
    std::size_t bytes = 0;
};

bool has_extension(std::string_view path, std::string_view extension) {
    return path.size() >= extension.size() &&
           std::equal(extension.begin(), extension.end(), path.end() - static_cast<std::ptrdiff_t>(extension.size()),
                      [](char a, char b) { return a == std::toupper(static_cast<unsigned char>(b)); });
}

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
            if (has_extension(path, ".STB")) {
                files.stb_tables.push_back(path);
            } else if (has_extension(path, ".STL")) {
                files.stl_tables.push_back(path);
            }
        }
    }
    return files;
}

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

// The load's wall and processor times beside those of the `read()` floor, taken in turn.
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

    void time_floor(const std::vector<std::filesystem::path>& paths) {
        const auto start = Clock::now();
        const double cpu_start = cpu_seconds();
        benchmark::DoNotOptimize(read_files(paths, buffer));
        read_cpus.push_back(cpu_seconds() - cpu_start);
        reads.push_back(seconds_since(start));
    }
};

// Every cell of a table read as a number, as a row builder reads it.
std::int64_t sum_of_cells(const vosk_file_readers::StbFile& table) {
    std::int64_t sum = 0;
    for (std::size_t row = 0; row < table.rows; ++row) {
        const vosk_file_readers::StbRow cells = table.row(row);
        for (std::size_t column = 0; column < cells.columns(); ++column) {
            sum += cells.get_int(column);
        }
    }
    return sum;
}

// What `BM_start_up_tables_vs_read` reads of the load's tables, nothing built from them.
enum class TablePart : std::int64_t {
    DataTables,          // every STB file: every cell walked and checked
    DataTablesConverted, // the same, and every cell then read as a number
    StringTables,        // every STL file in one language, as the load reads them: every key indexed, every entry read
    AllTables,           // the data tables as `DataTables` and the string tables, in turn
};

std::int64_t read_tables(const VirtualFilesystem& vfs, const StartUpFiles& files, TablePart part) {
    if (part == TablePart::AllTables) {
        const std::int64_t data = read_tables(vfs, files, TablePart::DataTables);
        const std::int64_t strings = read_tables(vfs, files, TablePart::StringTables);
        return data < 0 || strings < 0 ? -1 : data + strings;
    }
    std::int64_t seen = 0;
    if (part == TablePart::StringTables) {
        const vosk_file_readers::StlReadOptions one_language{.language_filter = std::vector<std::size_t>{1}};
        for (const auto& path : files.stl_tables) {
            const auto table = vfs.read_file_with<vosk_file_readers::StlFile>(path, one_language);
            seen += table ? static_cast<std::int64_t>(table->key_index.size()) : -1;
        }
        return seen;
    }
    for (const auto& path : files.stb_tables) {
        const auto table = vfs.read_file<vosk_file_readers::StbFile>(path);
        seen += !table                                   ? -1
                : part == TablePart::DataTablesConverted ? sum_of_cells(*table)
                                                         : static_cast<std::int64_t>(table->rows);
    }
    return seen;
}

// The child processes: this program again, with the tree's folder in `child_folder_variable`, the kind of run in
// `child_mode_variable` and a filter for `BM_start_up_child`, which is registered only then. The child prints one
// line: "vosk-startup-child" and its figures.
constexpr const char* child_folder_variable = "VOSK_STARTUP_BENCH_CHILD";
constexpr const char* child_mode_variable = "VOSK_STARTUP_BENCH_MODE"; // "fresh", "warm" or "tables:N"
constexpr const char* child_filter = "--benchmark_filter=^BM_start_up_child/";
constexpr int warm_loads = 41;

// The figures a child prints, in this order.
struct ChildRun {
    double seconds = 0.0; // the load's (the median of the warm loads)
    double cpu_seconds = 0.0;
    long long peak_heap = 0;   // fresh only
    double read_seconds = 0.0; // warm only: the floor beside the loads
    double read_cpu_seconds = 0.0;
};

void print_child_run(bool loaded, const ChildRun& run) {
    std::printf("vosk-startup-child %d %.9f %.9f %lld %.9f %.9f\n", loaded ? 1 : 0, run.seconds, run.cpu_seconds,
                run.peak_heap, run.read_seconds, run.read_cpu_seconds);
    std::fflush(stdout);
}

// One load's wall and processor time. The databases are dropped after the timing: start-up keeps them for the whole
// run, and dropping them (about a twentieth of the work, on one thread) is no part of it.
struct TimedLoad {
    bool loaded = false;
    double seconds = 0.0;
    double cpu_seconds = 0.0;
};

TimedLoad timed_load(const VirtualFilesystem& vfs) {
    const auto start = Clock::now();
    const double cpu_start = cpu_seconds();
    const auto data = vosk_client::build_game_data_zarn(vfs);
    return {data.has_value(), seconds_since(start), cpu_seconds() - cpu_start};
}

// A fresh process: the load once, with the heap its threads hold at the peak.
void fresh_child(const std::filesystem::path& folder) {
    const VirtualFilesystem vfs = host_filesystem(folder);
    vosk_client_bench::start_heap_peak();
    const TimedLoad load = timed_load(vfs);
    ChildRun run;
    run.peak_heap = vosk_client_bench::stop_heap_peak();
    run.cpu_seconds = load.cpu_seconds;
    run.seconds = load.seconds;
    print_child_run(load.loaded, run);
}

// Warm runs: listing the files is the first load; then `timed` (a run over the filesystem and the listed files) and
// the floor in turn, `warm_loads` times; their medians.
template <class Timed>
void warm_runs(const std::filesystem::path& folder, const Timed& timed) {
    const StartUpFiles files = start_up_files(folder);
    const VirtualFilesystem vfs = host_filesystem(folder);
    LoadVsRead timings;
    bool loaded = true;
    for (int i = 0; i < warm_loads; ++i) {
        const TimedLoad load = timed(vfs, files);
        loaded = load.loaded && loaded;
        timings.add_load(load.seconds, load.cpu_seconds);
        timings.time_floor(files.paths);
    }
    ChildRun run;
    run.seconds = median(timings.loads);
    run.cpu_seconds = median(timings.load_cpus);
    run.read_seconds = median(timings.reads);
    run.read_cpu_seconds = median(timings.read_cpus);
    print_child_run(loaded, run);
}

// The warm load.
void warm_child(const std::filesystem::path& folder) {
    warm_runs(folder, [](const VirtualFilesystem& vfs, const StartUpFiles&) { return timed_load(vfs); });
}

// The tables of `part` alone, on the calling thread.
void tables_child(const std::filesystem::path& folder, TablePart part) {
    warm_runs(folder, [part](const VirtualFilesystem& vfs, const StartUpFiles& files) {
        const auto start = Clock::now();
        const double cpu_start = cpu_seconds();
        const std::int64_t seen = read_tables(vfs, files, part);
        benchmark::DoNotOptimize(seen);
        return TimedLoad{seen >= 0, seconds_since(start), cpu_seconds() - cpu_start};
    });
}

void BM_start_up_child(benchmark::State& state, const std::string& folder, const std::string& mode) {
    for (auto _ : state) {
        if (mode == "warm") {
            warm_child(folder);
        } else if (mode.starts_with("tables:")) {
            tables_child(folder, static_cast<TablePart>(std::stoll(mode.substr(7))));
        } else {
            fresh_child(folder);
        }
        std::_Exit(0);
    }
}

struct ChildRegistration {
    ChildRegistration() {
        // The child's allocator policy is set before anything else of it runs
        // (vosk_client_bench_startup_child.cpp).
        if (const char* folder = std::getenv(child_folder_variable)) {
            const char* mode = std::getenv(child_mode_variable);
            benchmark::RegisterBenchmark("BM_start_up_child", BM_start_up_child, std::string(folder),
                                         std::string(mode != nullptr ? mode : "fresh"))
                ->Iterations(1);
        }
    }
};
const ChildRegistration child_registration;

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

// In this process, on every core it may use, under the client's allocator policy; what a profiler looks at.
void start_up_load(benchmark::State& state, VirtualFilesystem Tree::*vfs) {
    vosk_client::set_allocator_policy();
    const VirtualFilesystem& files = tree().*vfs; // the tree is written before the timing starts
    const std::uint64_t before = vosk_client_bench::heap_allocation_count();
    for (auto _ : state) {
        benchmark::DoNotOptimize(load_all(files));
    }
    state.counters["allocations"] = benchmark::Counter(
        static_cast<double>(vosk_client_bench::heap_allocation_count() - before), benchmark::Counter::kAvgIterations);
    report(state);
}
void BM_start_up_load_from_memory(benchmark::State& state) {
    start_up_load(state, &Tree::memory);
}
BENCHMARK(BM_start_up_load_from_memory)->Unit(benchmark::kMillisecond);

void BM_start_up_load_from_disk(benchmark::State& state) {
    start_up_load(state, &Tree::disk);
}
BENCHMARK(BM_start_up_load_from_disk)->Unit(benchmark::kMillisecond);

void BM_start_up_files_read_from_disk(benchmark::State& state) {
    std::vector<char> buffer;
    const auto& paths = tree().start_up.paths;
    for (auto _ : state) {
        benchmark::DoNotOptimize(read_files(paths, buffer));
    }
    report(state);
}
BENCHMARK(BM_start_up_files_read_from_disk)->Unit(benchmark::kMillisecond);

// 1, 2 and 4 cores as far as the program may use them, and all of its cores.
void core_counts(benchmark::internal::Benchmark* b) {
    const int allowed = vosk_client_bench::allowed_core_count();
    for (const int cores : {1, 2, 4}) {
        if (cores <= allowed) {
            b->Arg(cores);
        }
    }
    if (allowed != 1 && allowed != 2 && allowed != 4) {
        b->Arg(allowed);
    }
}

// This program again as a child on `cores` (the mask a new process starts with is its parent thread's), with
// `mode`; its figures.
ChildRun run_child(const char* mode, std::int64_t cores) {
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
    variables.push_back(std::string(child_folder_variable) + "=" + tree().written.folder().string());
    variables.push_back(std::string(child_mode_variable) + "=" + mode);
    std::vector<char*> envp;
    for (auto& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    std::string filter = child_filter;
    char* argv[] = {self, filter.data(), nullptr};
    pid_t child = 0;
    int spawned = 0;
    {
        const vosk_client_bench::OnFirstCores on(cores);
        spawned = posix_spawn(&child, self, &actions, nullptr, argv, envp.data());
    }
    if (spawned != 0) {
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
    line >> loaded >> run.seconds >> run.cpu_seconds >> run.peak_heap >> run.read_seconds >> run.read_cpu_seconds;
    if (loaded != 1) {
        std::abort();
    }
    return run;
}

// One warm child of `mode` on `cores`, which runs `warm_loads` times beside the floor; the iteration time is its median
// run's.
void time_warm_child(benchmark::State& state, const std::string& mode, std::int64_t cores) {
    (void)tree(); // written before the first timing
    for (auto _ : state) {
        const ChildRun run = run_child(mode.c_str(), cores);
        state.SetIterationTime(run.seconds);
        state.counters["read_ms"] = run.read_seconds * 1e3;
        state.counters["vs_read"] = run.seconds / run.read_seconds;
        state.counters["cpu_vs_read"] = run.cpu_seconds / run.read_cpu_seconds;
    }
    report(state);
}

// The warm load on `cores`.
void BM_start_up_load_vs_read(benchmark::State& state) {
    time_warm_child(state, "warm", state.range(0));
}
BENCHMARK(BM_start_up_load_vs_read)
    ->ArgName("cores")
    ->Apply(core_counts)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// The tables of a part alone, on the first core.
void BM_start_up_tables_vs_read(benchmark::State& state) {
    time_warm_child(state, "tables:" + std::to_string(state.range(0)), 1);
    const auto part = static_cast<TablePart>(state.range(0));
    const std::size_t data_tables = part == TablePart::StringTables ? 0 : tree().start_up.stb_tables.size();
    const std::size_t string_tables =
        part == TablePart::StringTables || part == TablePart::AllTables ? tree().start_up.stl_tables.size() : 0;
    state.counters["tables"] = static_cast<double>(data_tables + string_tables);
}
BENCHMARK(BM_start_up_tables_vs_read)
    ->ArgName("part")
    ->Arg(static_cast<std::int64_t>(TablePart::DataTables))
    ->Arg(static_cast<std::int64_t>(TablePart::DataTablesConverted))
    ->Arg(static_cast<std::int64_t>(TablePart::StringTables))
    ->Arg(static_cast<std::int64_t>(TablePart::AllTables))
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// A new process per iteration; the iteration time is the load's, timed inside the child, and the floor is timed here
// after each.
void BM_start_up_fresh_process(benchmark::State& state) {
    (void)tree();
    LoadVsRead timings;
    std::vector<double> peaks;
    for (auto _ : state) {
        const ChildRun run = run_child("fresh", state.range(0));
        timings.add_load(run.seconds, run.cpu_seconds);
        peaks.push_back(static_cast<double>(run.peak_heap));
        timings.time_floor(tree().start_up.paths);
        state.SetIterationTime(run.seconds);
    }
    report(state);
    state.counters["read_ms"] = median(timings.reads) * 1e3;
    state.counters["vs_read"] = median(timings.loads) / median(timings.reads);
    state.counters["cpu_vs_read"] = median(timings.load_cpus) / median(timings.read_cpus);
    const auto bytes = static_cast<double>(tree().start_up.bytes);
    state.counters["peak_heap_MiB"] = median(peaks) / (1024.0 * 1024.0);
    state.counters["peak_vs_bytes"] = median(peaks) / bytes;
}
BENCHMARK(BM_start_up_fresh_process)
    ->ArgName("cores")
    ->Apply(core_counts)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(15);

} // namespace
