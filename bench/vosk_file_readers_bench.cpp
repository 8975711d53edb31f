// The virtual filesystem's lookup through a two-device stack, whole loose files read from the host,
// and string decoding.

#include <filesystem>
#include <fstream>
#include <memory>

#include <benchmark/benchmark.h>

#include "testing/files/memory_device.hpp"
#include "vosk-file-readers/src/host_filesystem_device.hpp"
#include "vosk-file-readers/src/reader.hpp"
#include "vosk-file-readers/src/text_encoding.hpp"
#include "vosk-file-readers/src/vfs.hpp"

namespace {

using vosk_file_readers::VfsPathBuf;
using vosk_file_readers::VirtualFilesystem;
using vosk_testing_files::MemoryDevice;

// Each device gets 2,000 files in a folder of its own, FIRST or SECOND, with no path in common.
// The folder in a path therefore decides which device can answer, and a path outside both folders
// is a miss.
VirtualFilesystem two_device_filesystem() {
    auto first = std::make_unique<MemoryDevice>();
    auto second = std::make_unique<MemoryDevice>();
    for (int i = 0; i < 2000; ++i) {
        // The index is padded to four digits, so 7 gives FILE_0007.STB and 1000 gives the
        // FILE_1000.STB that the runs below ask for. Shrinking the loop to 1000 or less would turn
        // the hits into misses.
        first->add(fmt::format("3DDATA/FIRST/FILE_{:04}.STB", i), "first");
        second->add(fmt::format("3DDATA/SECOND/FILE_{:04}.STB", i), "second");
    }
    std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
    devices.push_back(std::move(first));
    devices.push_back(std::move(second));
    return VirtualFilesystem(std::move(devices));
}

void open_file(benchmark::State& state, const char* path, bool normalised) {
    const VirtualFilesystem vfs = two_device_filesystem();
    const VfsPathBuf buf(path);
    for (auto _ : state) {
        // With normalised set, the path object made before the loop is reused and the lookup alone
        // is timed. Otherwise the raw text is handed over on each pass, so the work of turning it
        // into a path is timed too.
        auto file = normalised ? vfs.open_file(buf) : vfs.open_file(path);
        benchmark::DoNotOptimize(file);
    }
}
BENCHMARK_CAPTURE(open_file, hit_in_first, "3DDATA/FIRST/FILE_1000.STB", true);
BENCHMARK_CAPTURE(open_file, hit_in_second, "3DDATA/SECOND/FILE_1000.STB", true);
BENCHMARK_CAPTURE(open_file, miss_everywhere, "3DDATA/THIRD/FILE_1000.STB", true);
// Names the same file as hit_in_first, but in lower case, with backslashes and a trailing space,
// so it matches only after normalising. The difference between the two runs is the price of that
// step.
BENCHMARK_CAPTURE(open_file, hit_in_first_from_raw_text, "3ddata\\first\\file_1000.stb ", false);

// One loose file of the given size, opened through the host device by a differently cased path
// (the folder listing is cached after the first open).
void host_open_file(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "vosk_file_readers_bench_host";
    std::filesystem::create_directories(folder / "3ddata");
    const auto size = static_cast<std::size_t>(state.range(0));
    // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
    // closed before the device opens it. Opening also truncates, so the 1 MiB run doesn't keep
    // bytes from the 1 KiB run.
    std::ofstream(folder / "3ddata" / "file.stb", std::ios::binary) << std::string(size, 'x');
    const vosk_file_readers::HostFilesystemDevice device(folder);
    const VfsPathBuf path("3DDATA/FILE.STB");
    for (auto _ : state) {
        auto file = device.open_file(path);
        benchmark::DoNotOptimize(file);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    // Removed only after the loop, since each iteration opens the file again.
    std::filesystem::remove_all(folder);
}
BENCHMARK(host_open_file)->Arg(1 << 10)->Arg(1 << 20);

void decode_string(benchmark::State& state, std::vector<std::uint8_t> bytes) {
    for (auto _ : state) {
        auto text = vosk_file_readers::reader::decode_string(bytes, false);
        benchmark::DoNotOptimize(text);
    }
    // Counts encoded input bytes, not decoded text: 10 x 8 = 80 for ascii, 7 x 16 = 112 for utf8
    // and 5 x 16 = 80 for euc_kr. Compare the runs by throughput, as their inputs differ in
    // length.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

std::vector<std::uint8_t> repeat(std::string_view unit, std::size_t times) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < times; ++i) {
        // Converting char to uint8_t wraps modulo 256, so \xED is stored as 237 even where char is
        // signed.
        out.insert(out.end(), unit.begin(), unit.end());
    }
    return out;
}

// "한글" as UTF-8, and as EUC-KR (B1 DB C7 D1 is "글한", order does not matter here).
BENCHMARK_CAPTURE(decode_string, ascii, repeat("Item name ", 8));
BENCHMARK_CAPTURE(decode_string, utf8, repeat("\xED\x95\x9C\xEA\xB8\x80 ", 16));
BENCHMARK_CAPTURE(decode_string, euc_kr, repeat("\xC7\xD1\xB1\xDB ", 16));

} // namespace
