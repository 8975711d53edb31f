// The masked index over arbitrary index bytes, its data files fixed: load with made-up keys, then
// open the sample paths.

#include <fstream>

#include <unistd.h>

#include "fuzz/fuzz_target.hpp"
#include "testing/files/masked_index_writer.hpp"
#include "vosk-file-readers/src/masked_index.hpp"

namespace {

using namespace vosk_testing_files;

// Writes each input to disk as an index file beside fixed data files, loads it with the keys that
// also wrote the sample archive, and tries the known paths. The keys and the folder are made on
// first use and kept for the whole process, so an input replaces only the index.
const vosk_file_readers::OmbrixKeys& keys() {
    static const vosk_file_readers::OmbrixKeys k = random_ombrix_keys(20240602);
    return k;
}

// Used both to fill the archive and to query it, so that an undamaged index has something to find.
const std::vector<std::string> paths = {"3DDATA/STB/LIST.STB", "3DDATA/MAP.LIT", "README", "B/ONLY.TXT"};

ArchiveFiles sample_archive() {
    MaskedIndexRecord record;
    record.data_files.resize(2);
    record.data_files[0].name = "a.vfs";
    for (const std::string& path : paths) {
        record.data_files[0].entries.push_back(masked_entry(path, "contents of " + path));
    }
    record.data_files[1].name = "B.VFS";
    // This path is in the first data file too, with other contents, so the index holds a
    // duplicate.
    record.data_files[1].entries.push_back(masked_entry("3DDATA/STB/LIST.STB", "second"));
    return write_masked_index(record, keys());
}

const std::filesystem::path& folder() {
    // The initialiser runs once per process. The process id in the name keeps fuzzers running side
    // by side from overwriting each other's index.
    static const std::filesystem::path path = [] {
        auto p = std::filesystem::temp_directory_path() / ("vosk_masked_index_fuzz_" + std::to_string(::getpid()));
        sample_archive().write_to(p, "data.idx");
        return p;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path index_path = folder() / "fuzz.idx";
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // `load` opens it. Truncation removes what a longer earlier input left.
    std::ofstream(index_path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (auto index = vosk_file_readers::OmbrixVfsIndex::load(index_path, keys())) {
        for (const std::string& path : paths) {
            (void)index->open_file(path);
            (void)index->exists(path);
        }
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    // Only index bytes are seeds; the data files stay in the folder.
    return {sample_archive().index, write_masked_index(MaskedIndexRecord{}, keys()).index};
}
