/*
 * Checks a Brask index end to end: it writes an index and a data file to the temporary folder,
 * loads them with `BraskVfsIndex::load` and looks paths up. The index must be scrambled with the
 * same keys that `load` receives. Both tests use the same two file names, so they must not run at
 * the same time.
 */
#include "vosk-file-readers/src/brask_vfs_index.hpp"

#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "testing/files/hashed_index_writer.hpp"

namespace {

namespace fs = std::filesystem;
using vosk_file_readers::BraskKeys;
using vosk_file_readers::BraskVfsIndex;
using vosk_file_readers::VfsError;
using vosk_testing_files::Bytes;
using vosk_testing_files::HashedIndexRecord;

// The temporary stream closes at the end of the statement, so the bytes are on disk before `load`
// opens the file.
void write(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(BraskIndex, serves_every_file_as_stored_and_exists_exactly_when_it_opens) {
    // The keys change on each run; the seed is recorded and traced so that a failing run can be
    // repeated.
    const std::uint64_t seed = std::random_device{}();
    ::testing::Test::RecordProperty("key_seed", std::to_string(seed));
    SCOPED_TRACE(fmt::format("key seed {}", seed));
    const BraskKeys keys{vosk_testing_files::random_hashed_index_keys(seed)};

    HashedIndexRecord record;
    record.header_value = 5;
    for (const char* path : {"3DDATA/STB/LIST.STB", "3DDATA/CAF\u00c9.TXT", "A.LIT"}) {
        record.entries.push_back(vosk_testing_files::brask_entry(path, fmt::format("contents of {}", path)));
    }
    // Claims 1000 bytes from offset 1, beyond the end of the short data file.
    auto past = vosk_testing_files::brask_entry("PAST.STB", "");
    past.offset = 1;
    past.size = 1000;
    record.entries.push_back(past);
    vosk_testing_files::HashedIndexWriteOptions options;
    options.scramble = keys.index;
    const auto files = vosk_testing_files::write_hashed_index(record, options);
    const fs::path folder = fs::temp_directory_path();
    write(folder / "data.idx", files.index);
    write(folder / "data.vqz", files.data);

    auto index = BraskVfsIndex::load(folder / "data.idx", folder / "data.vqz", keys);
    ASSERT_TRUE(index) << index.error().full_text();
    EXPECT_EQ(index->header_value(), 5u);
    // Lower case, backslashes and the accented letter must all resolve to the stored spelling.
    for (const char* path : {"3ddata\\stb\\list.stb", "3DDATA/STB/LIST.STB", "3ddata/caf\u00e9.txt", "a.lit"}) {
        auto file = index->open_file(path);
        ASSERT_TRUE(file) << path;
        // The file is served as a view, not as an owned copy.
        EXPECT_TRUE(file->is_view());
        // The contents were made from the stored spelling, so the path is normalised before
        // comparing.
        EXPECT_EQ(std::string(file->bytes().begin(), file->bytes().end()),
                  fmt::format("contents of {}", vosk_file_readers::normalise_path(path)));
        EXPECT_TRUE(index->exists(path));
    }
    for (const char* path : {"PAST.STB", "NONE.STB"}) {
        auto file = index->open_file(path);
        ASSERT_FALSE(file);
        // Only the unlisted path gives a `VfsError`; the out-of-range entry fails with another
        // error, yet `exists` is false for both.
        EXPECT_EQ(file.error().as<VfsError>() != nullptr, std::string_view(path) == "NONE.STB");
        EXPECT_FALSE(index->exists(path));
    }
}

TEST(BraskIndex, fails_to_load_a_cut_index) {
    HashedIndexRecord record;
    record.entries.push_back(vosk_testing_files::brask_entry("A.TXT", "a"));
    vosk_testing_files::HashedIndexWriteOptions options;
    // With three bytes missing, `load` itself must fail instead of returning a partial index.
    options.cut_bytes = 3;
    const auto files = vosk_testing_files::write_hashed_index(record, options);
    const fs::path folder = fs::temp_directory_path();
    write(folder / "data.idx", files.index);
    write(folder / "data.vqz", files.data);
    auto index = BraskVfsIndex::load(folder / "data.idx", folder / "data.vqz", BraskKeys{});
    ASSERT_FALSE(index);
    EXPECT_EQ(index.error().full_text(), "Unexpected end of file");
}

} // namespace
