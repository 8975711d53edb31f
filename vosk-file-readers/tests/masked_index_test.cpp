/*
 * Writes masked index files with random keys and checks that loading them with the same keys gives
 * back names and contents. A test describes data files and entries in a record, the writer turns
 * that into an index plus data files, and the fixture stores them on disk, loads the index and
 * reads entries through it. Damage to the index or an unusable data file fails the whole load,
 * while an entry with bad bounds fails only when it is opened. One test outside the fixture fixes
 * the mask arithmetic with known keys.
 */
#include "vosk-file-readers/src/masked_index.hpp"

#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "testing/files/masked_index_writer.hpp"

namespace {

namespace fs = std::filesystem;
using vosk_file_readers::OmbrixKeys;
using vosk_file_readers::OmbrixVfsIndex;
using vosk_file_readers::VfsError;
using vosk_testing_files::ArchiveFiles;
using vosk_testing_files::Bytes;
using vosk_testing_files::masked_entry;
using vosk_testing_files::MaskedIndexDataFile;
using vosk_testing_files::MaskedIndexRecord;

// Sets only the name and entries; the record's other fields keep their defaults until a test
// overrides one, as with entry_count below.
MaskedIndexDataFile data_file(std::string name, std::vector<vosk_testing_files::MaskedIndexEntry> entries) {
    MaskedIndexDataFile d;
    d.name = std::move(name);
    d.entries = std::move(entries);
    return d;
}

class MaskedIndex : public ::testing::Test {
protected:
    void SetUp() override {
        seed = std::random_device{}();
        // The keys differ on each run, so the seed goes into the test report to let a failing run
        // be repeated.
        RecordProperty("key_seed", std::to_string(seed));
        keys = vosk_testing_files::random_ombrix_keys(seed);
    }

    vosk_core::Result<OmbrixVfsIndex> load(const ArchiveFiles& files) {
        // The files must be on disk before the load, because loading already fails when a listed
        // data file is missing.
        files.write_to(folder, "data.idx");
        return OmbrixVfsIndex::load(folder / "data.idx", keys);
    }
    vosk_core::Result<OmbrixVfsIndex> load(const MaskedIndexRecord& record,
                                           const vosk_testing_files::MaskedIndexWriteOptions& options = {}) {
        return load(vosk_testing_files::write_masked_index(record, keys, options));
    }

    // Turns every outcome into a string so that one comparison covers contents and errors: a
    // VfsError becomes "<not found>", and another error its own text in angle brackets. It also
    // expects the opened file to report itself as a view.
    static std::string read(const OmbrixVfsIndex& index, const vosk_file_readers::VfsPath& path) {
        auto file = index.open_file(path);
        if (!file) {
            return file.error().as<VfsError>() ? "<not found>" : "<" + file.error().full_text() + ">";
        }
        EXPECT_TRUE(file->is_view());
        return std::string(file->bytes().begin(), file->bytes().end());
    }

    std::uint64_t seed = 0;
    OmbrixKeys keys;
    fs::path folder = fs::temp_directory_path() / "masked";
};

TEST(OmbrixXorRead, masks_with_key_times_multiplier_plus_each_addend) {
    OmbrixKeys keys;
    keys.multiplier = 3;
    keys.addends = {1, 2, 3, 4, 5, 6, 7, 0xFF};
    // Unmasking zeros yields the mask itself. The 15 bytes cover one u32 and one u64 and leave
    // three, too few for the last read.
    const Bytes zeros(15, 0);
    vosk_file_readers::VoskFileReader reader(zeros);
    const vosk_file_readers::OmbrixXorRead masked{keys};
    // Key 5 times 3 is 15 (0x0F); adding 1, 2, 3 and 4 gives the bytes 0x10 to 0x13, lowest byte
    // first.
    EXPECT_EQ(masked.read_u32_xor(reader, 5), 0x13121110u);           // g = 15
    // Adding 1 to 7 to 88 (0x58) gives 0x59 to 0x5F. The last addend, 0xFF, wraps to 0x57, which
    // lands in the top byte.
    EXPECT_EQ(masked.read_u64_xor(reader, 200), 0x575F5E5D5C5B5A59u); // g = 600 mod 256 = 88
    EXPECT_FALSE(masked.read_u32_xor(reader, 1)) << "only three bytes remain";
}

TEST_F(MaskedIndex, reads_back_what_was_written) {
    SCOPED_TRACE(fmt::format("key seed {}", seed));
    MaskedIndexRecord record;
    auto duplicate = masked_entry("3DDATA/TWICE.STB", "newer");
    record.data_files.push_back(data_file("Data1.VFS", {masked_entry("3DDATA/STB/LIST.STB", "list"),
                                                        masked_entry("3DDATA/BOTH.TXT", "first file"),
                                                        masked_entry("3DDATA/TWICE.STB", "older"), duplicate,
                                                        masked_entry("3DDATA/CAF\u00c9.TXT", "accent")}));
    record.data_files.push_back(
        data_file("data2.vfs", {masked_entry("3DDATA/BOTH.TXT", "second file"), masked_entry("OTHER.TXT", "other")}));
    ArchiveFiles files = vosk_testing_files::write_masked_index(record, keys);
    files.data_files[0].first = "data1.vfs"; // other case on disk than in the index
    auto index = load(files);
    ASSERT_TRUE(index) << index.error().full_text();
    EXPECT_EQ(index->storages().size(), 2u);
    EXPECT_EQ(read(*index, "3ddata\\stb\\list.stb"), "list");
    EXPECT_EQ(read(*index, "3DDATA///STB/LIST.STB"), "list") << "the doubled slash left by normalising";
    // Two precedence rules meet here: across data files the first one listed wins, but within one
    // data file the later of two equal names wins.
    EXPECT_EQ(read(*index, "3DDATA/BOTH.TXT"), "first file");
    EXPECT_EQ(read(*index, "3DDATA/TWICE.STB"), "newer");
    // Matching ignores case beyond ASCII too: the entry was written with a capital accented
    // letter.
    EXPECT_EQ(read(*index, "3ddata/caf\u00e9.txt"), "accent");
    EXPECT_EQ(read(*index, "OTHER.TXT"), "other");
    EXPECT_EQ(read(*index, "NONE.TXT"), "<not found>");
    EXPECT_TRUE(index->exists("other.txt"));
    EXPECT_FALSE(index->exists("none.txt"));
}

TEST_F(MaskedIndex, no_data_files_means_no_storages_whatever_follows) {
    vosk_testing_files::MaskedIndexWriteOptions options;
    // Overrides the count in the index, although the record still describes one data file.
    options.data_file_count = 0;
    MaskedIndexRecord record;
    record.data_files.push_back(data_file("ignored.vfs", {masked_entry("A.TXT", "a")}));
    ArchiveFiles files = vosk_testing_files::write_masked_index(record, keys, options);
    // With no data file on disk, the load could not succeed if it tried to open the one in the
    // record.
    files.data_files.clear();
    auto index = load(files);
    ASSERT_TRUE(index) << index.error().full_text();
    EXPECT_TRUE(index->storages().empty());
    EXPECT_EQ(read(*index, "A.TXT"), "<not found>");
}

TEST_F(MaskedIndex, rejects_damaged_indexes_as_a_whole) {
    MaskedIndexRecord record;
    record.data_files.push_back(data_file("a.vfs", {masked_entry("A.TXT", "a"), masked_entry("B.TXT", "b")}));
    // The uncut size is measured first so that some of the cuts can be placed relative to it.
    const std::size_t full = vosk_testing_files::write_masked_index(record, keys).index.size();
    for (std::size_t cut : {std::size_t{1}, std::size_t{27}, full - 5, full - 4, full - 11}) {
        vosk_testing_files::MaskedIndexWriteOptions options;
        options.cut_bytes = cut;
        auto result = load(record, options);
        ASSERT_FALSE(result) << cut;
        EXPECT_EQ(result.error().full_text(), "Unexpected end of file") << cut;
    }
    // The count claims about four billion entries where two exist, so reading must stop at the end
    // of the data.
    record.data_files[0].entry_count = 0xFFFFFFFF;
    EXPECT_EQ(load(record).error().full_text(), "Unexpected end of file");
}

TEST_F(MaskedIndex, refuses_data_file_names_that_leave_the_folder_and_missing_files) {
    for (const char* name : {"../a.vfs", "sub/a.vfs", "..", "", "missing.vfs"}) {
        MaskedIndexRecord record;
        record.data_files.push_back(data_file(name, {}));
        ArchiveFiles files = vosk_testing_files::write_masked_index(record, keys);
        // None of the names has a file behind it. An entry-less record is enough, since the load
        // is refused over the data file itself.
        files.data_files.clear();
        EXPECT_FALSE(load(files)) << name;
    }
}

TEST_F(MaskedIndex, an_entry_past_the_end_of_its_data_file_fails_alone) {
    auto past = masked_entry("PAST.TXT", "");
    // Offset plus size is 0x100000010, which a 32-bit sum would wrap to 0x10, so a bounds check
    // has to hold without relying on that sum.
    past.offset = 0xFFFFFFF0;
    past.size = 0x20;
    MaskedIndexRecord record;
    record.data_files.push_back(data_file("a.vfs", {masked_entry("OK.TXT", "ok"), past}));
    auto index = load(record);
    ASSERT_TRUE(index) << index.error().full_text();
    auto file = index->open_file("PAST.TXT");
    ASSERT_FALSE(file);
    // The name is in the index, so the error must differ from the VfsError that an unknown name
    // gives.
    EXPECT_EQ(file.error().as<VfsError>(), nullptr);
    EXPECT_EQ(read(*index, "OK.TXT"), "ok");
}

} // namespace
