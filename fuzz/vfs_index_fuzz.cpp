// The plain archive index over arbitrary index bytes, its data files fixed: load, then open every
// path it lists. The index is written to a folder of this process for each input.

#include <fstream>

#include <unistd.h>

#include "fuzz/fuzz_target.hpp"
#include "testing/files/vfs_index_writer.hpp"
#include "vosk-file-readers/src/vfs_index.hpp"

namespace {

using namespace vosk_testing_files;

// Treats each input as the index of an archive whose data files stay the same for the whole
// process. The first call of folder() writes the sample archive, and each input then replaces
// fuzz.idx beside it, is loaded from disk and has its listed paths opened. The seeds are the index
// bytes of that same sample, so an unchanged seed matches the data files already written.
VfsIndexEntry entry(std::string path, std::string_view contents, bool deleted = false) {
    VfsIndexEntry e;
    e.path = std::move(path);
    e.contents.assign(contents.begin(), contents.end());
    e.deleted = deleted;
    return e;
}

ArchiveFiles sample_archive() {
    VfsIndexRecord record;
    record.data_files.resize(3);
    record.data_files[0].name = "a.vfs";
    // The entries cover both separators, mixed case, a name outside ASCII, a deleted file and one
    // path listed twice with different contents.
    record.data_files[0].entries = {entry("3ddata\\stb\\list.stb", "list"), entry("3DDATA/한글.ZON", "zone"),
                                    entry("gone.txt", "x", true), entry("twice.txt", "1"), entry("twice.txt", "2")};
    record.data_files[1].name = "ROOT.VFS";
    record.data_files[2].name = "B.VFS";
    // The same path as the first entry of a.vfs but for its separators, with other contents, so
    // two data files compete for one name; the other entry has no bytes at all.
    record.data_files[2].entries = {entry("3ddata/stb/list.stb", "second"), entry("empty", "")};
    return write_vfs_index(record);
}

const std::filesystem::path& folder() {
    // A function-local static runs its initialiser once, so the data files are written for the
    // first input and not again. The process id in the name keeps fuzzers running side by side out
    // of each other's folder.
    static const std::filesystem::path path = [] {
        auto p = std::filesystem::temp_directory_path() / ("vosk_vfs_index_fuzz_" + std::to_string(::getpid()));
        sample_archive().write_to(p, "data.idx");
        return p;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path index_path = folder() / "fuzz.idx";
    // The stream is a temporary, destroyed at the end of this statement; that flushes and closes
    // the file before load reads it. Truncation drops the tail of a longer earlier input.
    std::ofstream(index_path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    auto index = vosk_file_readers::VfsIndex::load(index_path);
    if (!index) {
        return 0;
    }
    for (const auto& storage : index->storages()) {
        for (const auto& [path, entry] : storage.files) {
            auto file = index->open_file(vosk_file_readers::VfsPath(path));
            (void)entry;
            (void)file;
            (void)index->exists(vosk_file_readers::VfsPath(path));
        }
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    VfsIndexRecord empty;
    return {sample_archive().index, write_vfs_index(empty).index};
}
