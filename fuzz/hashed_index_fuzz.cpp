// The keld and brask indexes over arbitrary index bytes, their data file fixed: load with made-up
// keys, then open the sample paths (decrypting and inflating the keld kinds).

#include <fstream>

#include <unistd.h>

#include "fuzz/fuzz_target.hpp"
#include "testing/files/hashed_index_writer.hpp"
#include "vosk-file-readers/src/brask_vfs_index.hpp"
#include "vosk-file-readers/src/keld_vfs_index.hpp"

namespace {

using namespace vosk_testing_files;

const vosk_file_readers::KeldKeys& keys() {
    // Made once, on first use. The sample files, the scrambled seed and both loaders must share
    // this one set, or valid seeds would not match the keys they are loaded with.
    static const vosk_file_readers::KeldKeys k = random_keld_keys(20240601);
    return k;
}

// Both the sample data and the lookups in the target use this list, so an undamaged index finds
// each path.
const std::vector<std::string> paths = {"3DDATA/STB/LIST.STB", "3DDATA/MAP.LIT", "3DDATA/STRINGS.STL",
                                        "3DDATA/EVENT.QSD",    "README",         "3DDATA/ZONE.ZON"};

HashedIndexRecord sample_record() {
    HashedIndexRecord record;
    for (const std::string& path : paths) {
        // The text is repeated within each entry, which gives compression something to shorten.
        record.entries.push_back(keld_entry(path, "contents of " + path + " contents of " + path, keys()));
    }
    return record;
}

const std::filesystem::path& data_path() {
    // The data file is written on the first call only. The process id in its name keeps fuzzers
    // running side by side from overwriting each other's files.
    static const std::filesystem::path path = [] {
        auto p = std::filesystem::temp_directory_path() / ("vosk_hashed_index_fuzz_" + std::to_string(::getpid()));
        const Bytes data = write_hashed_index(sample_record()).data;
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        return p;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path index_path = data_path().string() + ".idx";
    // The stream is a temporary that closes at the end of this statement, so the whole index is on
    // disk before a loader opens it.
    std::ofstream(index_path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (auto keld = vosk_file_readers::KeldVfsIndex::load(index_path, data_path(), keys())) {
        for (const std::string& path : paths) {
            (void)keld->open_file(path);
            (void)keld->exists(path);
        }
    }
    // The same bytes are tried again whether or not the first loader took them; this one needs
    // only the index key.
    if (auto brask = vosk_file_readers::BraskVfsIndex::load(index_path, data_path(), {keys().index})) {
        for (const std::string& path : paths) {
            (void)brask->open_file(path);
        }
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    HashedIndexWriteOptions scrambled;
    scrambled.scramble = keys().index;
    // Parentheses give three zero bytes; braces would give the two bytes 3 and 0.
    scrambled.trailing = Bytes(3, 0);
    return {write_hashed_index(sample_record()).index, write_hashed_index(sample_record(), scrambled).index};
}
