// The plain archive index at the size of a game's data: about 100,000 entries over four data
// files. Loading, and opening files from it (a hit is a view of the mapped data, no copy).

#include <filesystem>
#include <fstream>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "testing/files/vfs_index_writer.hpp"
#include "vosk-file-readers/src/vfs_index.hpp"

namespace {

using namespace vosk_testing_files;

constexpr int data_file_count = 4;
// The paths opened further down depend on these two counts: PART3 needs at least four data files,
// and FILE_12342 needs more than 12,342 entries in each.
constexpr int entries_per_file = 25'000;

// Writes the archive on the first call and afterwards returns the remembered folder, so the load
// and open benchmarks share one copy on disk. The index is written before the path is returned, so
// callers can load data.idx straight away.
const std::filesystem::path& archive_folder() {
    static const std::filesystem::path folder = [] {
        VfsIndexRecord record;
        for (int d = 0; d < data_file_count; ++d) {
            VfsIndexDataFile data_file;
            data_file.name = fmt::format("data{}.vfs", d);
            for (int i = 0; i < entries_per_file; ++i) {
                VfsIndexEntry entry;
                // Folders take the index modulo 100, which puts 250 files in each. Entry 12342 of
                // data file 3 becomes part3\folder042\file_12342.stb, so folder and file number
                // must agree in any path meant to hit.
                entry.path = fmt::format("3ddata\\part{}\\folder{:03}\\file_{:05}.stb", d, i % 100, i);
                entry.contents.assign(64, static_cast<std::uint8_t>(i));
                data_file.entries.push_back(std::move(entry));
            }
            record.data_files.push_back(std::move(data_file));
        }
        // The process id keeps two benchmark processes running at once from writing to the same
        // folder.
        auto path = std::filesystem::temp_directory_path() / fmt::format("vosk_archive_bench_{}", ::getpid());
        write_vfs_index(record).write_to(path, "data.idx");
        return path;
    }();
    return folder;
}

void load_index(benchmark::State& state) {
    // Resolved outside the loop so that creating the archive isn't counted as loading it.
    const auto index_path = archive_folder() / "data.idx";
    for (auto _ : state) {
        auto index = vosk_file_readers::VfsIndex::load(index_path);
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(load_index)->Unit(benchmark::kMillisecond);

void open_file(benchmark::State& state, const char* path) {
    const auto index = vosk_file_readers::VfsIndex::load(archive_folder() / "data.idx").value();
    const vosk_file_readers::VfsPathBuf buf(path);
    {
        // One trial open before timing checks that a hit is a view, as a copy would make the
        // figures measure something else. A miss gives an empty result and passes the check. The
        // block releases the trial file before the loop starts.
        auto file = index.open_file(buf);
        if (file && !file->is_view()) {
            state.SkipWithError("a plain entry was copied");
            return;
        }
    }
    for (auto _ : state) {
        auto file = index.open_file(buf);
        benchmark::DoNotOptimize(file);
    }
}
BENCHMARK_CAPTURE(open_file, hit_in_first, "3DDATA/PART0/FOLDER042/FILE_12342.STB");
BENCHMARK_CAPTURE(open_file, hit_in_last, "3DDATA/PART3/FOLDER042/FILE_12342.STB");
// Data files are numbered 0 to 3, so no part9 exists and the whole path is absent from the index.
BENCHMARK_CAPTURE(open_file, miss, "3DDATA/PART9/FOLDER042/FILE_12342.STB");

} // namespace
