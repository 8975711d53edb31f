/*
 * Checks an archive made of one index and the data files it names, from loading to opening single
 * files. Each test describes the archive as a VfsIndexRecord, has write_vfs_index turn it into
 * bytes, and may then damage those bytes or drop data files. PlainIndex::load writes the outcome
 * to a folder on disk and loads it from there, since the index looks for its data files beside
 * itself. Damage to the index fails the load, while an entry with a bad range fails only when it
 * is opened.
 */
#include "vosk-file-readers/src/vfs_index.hpp"

#include <atomic>
#include <cstring>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "testing/files/vfs_index_writer.hpp"
#include "vosk-file-readers/src/host_filesystem_device.hpp"

namespace {

namespace fs = std::filesystem;
using vosk_file_readers::VfsError;
using vosk_file_readers::VfsIndex;
using vosk_testing_files::ArchiveFiles;
using vosk_testing_files::Bytes;
using vosk_testing_files::IndexTextEncoding;
using vosk_testing_files::VfsIndexDataFile;
using vosk_testing_files::VfsIndexEntry;
using vosk_testing_files::VfsIndexRecord;

Bytes text(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// Paths are stored as EUC-KR unless a test asks for another encoding, so only the tests on marks
// need the last argument.
VfsIndexEntry entry(std::string path, std::string_view contents, bool deleted = false,
                    IndexTextEncoding encoding = IndexTextEncoding::EucKr) {
    VfsIndexEntry e;
    e.path = std::move(path);
    e.contents = text(contents);
    e.deleted = deleted;
    e.encoding = encoding;
    return e;
}

VfsIndexDataFile data_file(std::string name, std::vector<VfsIndexEntry> entries) {
    VfsIndexDataFile d;
    d.name = std::move(name);
    d.entries = std::move(entries);
    return d;
}

// Drops this many bytes from the end of the written index; the data files stay whole.
vosk_testing_files::VfsIndexWriteOptions cut(std::size_t bytes) {
    vosk_testing_files::VfsIndexWriteOptions options;
    options.cut_bytes = bytes;
    return options;
}

class PlainIndex : public ::testing::Test {
protected:
    fs::path folder = fs::temp_directory_path() / "archive";

    // Writes the data files next to the index before loading it. A test that wants a data file to
    // be missing has to remove it from files first.
    vosk_core::Result<VfsIndex> load(const ArchiveFiles& files) {
        files.write_to(folder, "data.idx");
        return VfsIndex::load(folder / "data.idx");
    }

    // Folds the three outcomes into one string so that a test can compare them in one line: the
    // contents, "<not found>" for a VfsError, or the text of another error in angle brackets. A
    // damaged entry can therefore not pass for a missing one.
    static std::string read(const VfsIndex& index, const vosk_file_readers::VfsPath& path) {
        auto file = index.open_file(path);
        if (!file) {
            return file.error().as<VfsError>() ? "<not found>" : "<" + file.error().full_text() + ">";
        }
        return std::string(file->bytes().begin(), file->bytes().end());
    }
};

TEST_F(PlainIndex, reads_back_what_was_written_as_views_of_the_data_files) {
    // The two header values are only stored and handed back, so a negative one has to survive as
    // well.
    VfsIndexRecord record{-5, 7, {}};
    record.data_files.push_back(data_file(
        "data.vfs", {entry("3ddata\\stb\\list_item.stb", "items"), entry("3DDATA/한글/맵.ZON", "korean"),
                     entry("bom/utf8.txt", "utf8", false, IndexTextEncoding::Utf8Bom),
                     entry("bom/ütf16.txt", "utf16", false, IndexTextEncoding::Utf16LeBom), entry("empty.txt", "")}));
    record.data_files.push_back(data_file("MAP.VFS", {entry("map/one.him", "height")}));
    ArchiveFiles files = vosk_testing_files::write_vfs_index(record);
    // On a host that tells case apart, the load succeeds only if the name is matched without
    // regard to case.
    files.data_files[1].first = "map.vfs"; // the index says MAP.VFS; the folder holds map.vfs

    auto index = load(files);
    ASSERT_TRUE(index) << index.error().full_text();
    EXPECT_EQ(index->header_value_1(), -5);
    EXPECT_EQ(index->header_value_2(), 7);
    EXPECT_EQ(index->storages().size(), 2u);
    // The path was stored in lower case with backslashes and is asked for in upper case with
    // slashes, so both spellings have to lead to the same key.
    EXPECT_EQ(read(*index, "3DDATA/STB/LIST_ITEM.STB"), "items");
    EXPECT_EQ(read(*index, "3ddata/한글/맵.zon"), "korean");
    EXPECT_EQ(read(*index, "BOM/UTF8.TXT"), "utf8");
    EXPECT_EQ(read(*index, "bom/ütf16.txt"), "utf16");
    EXPECT_EQ(read(*index, "EMPTY.TXT"), "");
    EXPECT_EQ(read(*index, "MAP/ONE.HIM"), "height");
    // The contents are served from the data file's bytes instead of a copy of them.
    EXPECT_TRUE(index->open_file("3DDATA/STB/LIST_ITEM.STB")->is_view());
    EXPECT_TRUE(index->exists("map/one.him"));
    EXPECT_FALSE(index->exists("map/two.him"));
    EXPECT_EQ(read(*index, "MAP/TWO.HIM"), "<not found>");
}

TEST_F(PlainIndex, serves_the_entry_that_wins_by_order_and_deleted_flag) {
    VfsIndexRecord record;
    // Between data files the first one wins, but within one data file the later entry wins.
    // Deleted entries are passed over and hide nothing: kept.txt still gives its live entry
    // although a deleted one follows.
    record.data_files.push_back(
        data_file("a.vfs", {entry("both.txt", "first file"), entry("twice.txt", "old"), entry("twice.txt", "new"),
                            entry("gone.txt", "deleted", true), entry("kept.txt", "live"),
                            entry("kept.txt", "deleted later", true)}));
    record.data_files.push_back(data_file("b.vfs", {entry("both.txt", "second file")}));
    auto index = load(vosk_testing_files::write_vfs_index(record));
    ASSERT_TRUE(index) << index.error().full_text();
    EXPECT_EQ(read(*index, "both.txt"), "first file");
    EXPECT_EQ(read(*index, "twice.txt"), "new");
    EXPECT_EQ(read(*index, "gone.txt"), "<not found>");
    EXPECT_FALSE(index->exists("gone.txt"));
    EXPECT_EQ(read(*index, "kept.txt"), "live");
}

TEST_F(PlainIndex, compares_keys_component_by_component) {
    VfsIndexRecord record;
    // A "." component is dropped, but empty ones are kept: x///y.txt has the components x, two
    // empty ones and y.txt, so X/Y.TXT is another key.
    record.data_files.push_back(data_file("a.vfs", {entry("dir/./file.txt", "dotted"), entry("x///y.txt", "xy")}));
    auto index = load(vosk_testing_files::write_vfs_index(record));
    ASSERT_TRUE(index) << index.error().full_text();
    EXPECT_EQ(read(*index, "DIR/FILE.TXT"), "dotted");
    // A leading "./" and a trailing slash do not change the key.
    EXPECT_EQ(read(*index, "./DIR/FILE.TXT/"), "dotted");
    EXPECT_EQ(read(*index, "x///y.txt"), "xy");
    EXPECT_EQ(read(*index, "X/Y.TXT"), "<not found>") << "an empty component still counts";
}

TEST_F(PlainIndex, skips_root_vfs_in_any_case_but_still_reads_its_table_header) {
    VfsIndexRecord record;
    record.data_files.push_back(data_file("Root.Vfs", {entry("root.txt", "root")}));
    record.data_files.push_back(data_file("a.vfs", {entry("a.txt", "a")}));
    ArchiveFiles files = vosk_testing_files::write_vfs_index(record);
    files.data_files.erase(files.data_files.begin()); // not on disk: it must not be opened
    auto index = load(files);
    ASSERT_TRUE(index) << index.error().full_text();
    // Only a.vfs counts as a storage. The skipped record gets no place in the list.
    EXPECT_EQ(index->storages().size(), 1u);
    EXPECT_EQ(read(*index, "root.txt"), "<not found>");
    EXPECT_EQ(read(*index, "a.txt"), "a");

    // The skipped record's table offset pointing past the index still fails.
    VfsIndexRecord only_root;
    only_root.data_files.push_back(data_file("ROOT.VFS", {}));
    // The table has no entries, so cutting four bytes from the end of the index leaves its header
    // incomplete.
    ArchiveFiles short_table = vosk_testing_files::write_vfs_index(only_root, cut(4));
    EXPECT_EQ(load(short_table).error().full_text(), "Unexpected end of file");
}

TEST_F(PlainIndex, an_index_without_data_files_finds_nothing) {
    auto index = load(vosk_testing_files::write_vfs_index(VfsIndexRecord{}));
    ASSERT_TRUE(index) << index.error().full_text();
    EXPECT_TRUE(index->storages().empty());
    EXPECT_EQ(read(*index, "any.txt"), "<not found>");
}

TEST_F(PlainIndex, rejects_damaged_indexes_as_a_whole) {
    VfsIndexRecord record;
    record.data_files.push_back(data_file("a.vfs", {entry("a.txt", "a"), entry("last.txt", "b")}));
    // Every cut inside the last entry (26 + 8 bytes), inside the header, and an empty index.
    const std::size_t full = vosk_testing_files::write_vfs_index(record).index.size();
    // Cutting 1, 10 or 33 bytes stays inside the 34 bytes of the last entry, 33 leaving just one
    // of them. full - 8 leaves 8 of the 12 header bytes, and full leaves nothing.
    for (std::size_t n : {std::size_t{1}, std::size_t{10}, std::size_t{33}, full - 8, full}) {
        auto result = load(vosk_testing_files::write_vfs_index(record, cut(n)));
        ASSERT_FALSE(result) << n;
        EXPECT_EQ(result.error().full_text(), "Unexpected end of file") << n;
    }
    // Counts far beyond the file are refused before anything is reserved.
    record.data_files[0].entry_count = 0xFFFFFFFF;
    EXPECT_EQ(load(vosk_testing_files::write_vfs_index(record)).error().full_text(), "Unexpected end of file");
    // Puts the true entry count back, so that the next write is wrong only in its number of data
    // files.
    record.data_files[0].entry_count.reset();
    vosk_testing_files::VfsIndexWriteOptions many_data_files;
    many_data_files.data_file_count = 0xFFFFFFFF;
    EXPECT_FALSE(load(vosk_testing_files::write_vfs_index(record, many_data_files)));
}

TEST_F(PlainIndex, two_data_files_sharing_one_large_table_are_refused) {
    // The first table has 50 entries and the second none. Once both records point at the first
    // table, its entries would be read twice, more than an index of this size can hold.
    VfsIndexRecord record;
    std::vector<VfsIndexEntry> entries;
    for (int i = 0; i < 50; ++i) {
        entries.push_back(entry(fmt::format("f{}.txt", i), "x"));
    }
    record.data_files.push_back(data_file("a.vfs", entries));
    record.data_files.push_back(data_file("b.vfs", {}));
    ArchiveFiles files = vosk_testing_files::write_vfs_index(record);
    // Point the second record's table offset at the first table.
    const std::size_t first_slot = 12 + 2 + 6;
    const std::size_t second_slot = first_slot + 4 + 2 + 6;
    std::memcpy(files.index.data() + second_slot, files.index.data() + first_slot, 4);
    EXPECT_EQ(load(files).error().full_text(), "Unexpected end of file");
}

TEST_F(PlainIndex, refuses_data_file_names_that_leave_the_folder) {
    // The subfolder exists, so a refusal of sub/a.vfs cannot come from a missing folder.
    fs::create_directories(folder / "sub");
    for (const char* name : {"../a.vfs", "sub/a.vfs", "sub\\a.vfs", "..", "."}) {
        VfsIndexRecord record;
        record.data_files.push_back(data_file(name, {}));
        ArchiveFiles files = vosk_testing_files::write_vfs_index(record);
        // Nothing may be written under these names, as "../a.vfs" would land outside the folder.
        // It also shows that the name is refused before an attempt to open it, which would give a
        // different error.
        files.data_files.clear();
        auto result = load(files);
        ASSERT_FALSE(result) << name;
        EXPECT_NE(result.error().message().find("not a plain file name"), std::string::npos) << name;
    }
}

TEST_F(PlainIndex, fails_with_the_host_error_when_a_file_is_missing) {
    EXPECT_FALSE(VfsIndex::load(folder / "none.idx"));
    VfsIndexRecord record;
    record.data_files.push_back(data_file("missing.vfs", {}));
    ArchiveFiles files = vosk_testing_files::write_vfs_index(record);
    files.data_files.clear();
    auto result = load(files);
    ASSERT_FALSE(result);
    // The message has to name the data file as well as the host's reason, so that a user can tell
    // which part of the archive is absent.
    EXPECT_NE(result.error().full_text().find("missing.vfs"), std::string::npos);
    EXPECT_NE(result.error().full_text().find("No such file"), std::string::npos);
}

TEST_F(PlainIndex, an_entry_past_the_end_of_its_data_file_fails_alone) {
    VfsIndexRecord record;
    // The range 2 to 12 runs past a data file that holds little more than "ok". For wraps.txt,
    // offset plus size is 0x1FFFFFFFE, which does not fit in 32 bits, so the sum needs a wider
    // type.
    VfsIndexEntry past = entry("past.txt", "");
    past.offset = 2;
    past.size = 10;
    VfsIndexEntry wraps = entry("wraps.txt", "");
    wraps.offset = 0xFFFFFFFF;
    wraps.size = 0xFFFFFFFF;
    record.data_files.push_back(data_file("a.vfs", {entry("ok.txt", "ok"), past, wraps}));
    auto index = load(vosk_testing_files::write_vfs_index(record));
    // The index still loads, because ranges are checked when an entry is opened. One bad entry
    // does not take the others with it.
    ASSERT_TRUE(index) << index.error().full_text();
    for (const char* path : {"past.txt", "wraps.txt"}) {
        auto file = index->open_file(path);
        ASSERT_FALSE(file) << path;
        // A VfsError would report the file as not there, but this entry exists and is damaged, so
        // the error must be of another type.
        EXPECT_EQ(file.error().as<VfsError>(), nullptr) << "not a missing file: " << path;
        EXPECT_NE(file.error().message().find("outside its data file"), std::string::npos);
    }
    EXPECT_EQ(read(*index, "ok.txt"), "ok");
}

TEST_F(PlainIndex, archive_files_come_before_loose_files_of_its_folder) {
    VfsIndexRecord record;
    record.data_files.push_back(data_file("a.vfs", {entry("both.txt", "archive")}));
    ArchiveFiles files = vosk_testing_files::write_vfs_index(record);
    files.write_to(folder, "data.idx");
    // The loose both.txt has the same name as the archive's entry, so the text that comes back
    // tells which device answered.
    std::ofstream(folder / "both.txt") << "loose";
    std::ofstream(folder / "loose.txt") << "loose only";

    auto index = VfsIndex::load(folder / "data.idx");
    ASSERT_TRUE(index) << index.error().full_text();
    std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
    // The order of the devices is the order of the search: the archive is asked first, the folder
    // only for what the archive does not have.
    devices.push_back(std::make_unique<VfsIndex>(std::move(*index)));
    devices.push_back(std::make_unique<vosk_file_readers::HostFilesystemDevice>(folder));
    const vosk_file_readers::VirtualFilesystem vfs(std::move(devices));
    auto as_text = [&](const char* path) {
        auto file = vfs.open_file(path);
        return file ? std::string(file->bytes().begin(), file->bytes().end()) : "<missing>";
    };
    EXPECT_EQ(as_text("BOTH.TXT"), "archive");
    // Found on disk as loose.txt, so the folder device does not depend on case either.
    EXPECT_EQ(as_text("LOOSE.TXT"), "loose only");
    EXPECT_EQ(as_text("NONE.TXT"), "<missing>");
}

TEST_F(PlainIndex, serves_several_threads_at_once) {
    VfsIndexRecord record;
    record.data_files.push_back(data_file("a.vfs", {}));
    for (int i = 0; i < 200; ++i) {
        record.data_files[0].entries.push_back(entry(fmt::format("f{}.txt", i), fmt::format("contents {}", i)));
    }
    auto index = load(vosk_testing_files::write_vfs_index(record));
    ASSERT_TRUE(index);
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        // Each thread opens all 200 files through the same index, so the same entries are read at
        // the same time. The lambda holds references to index and wrong, so both must outlive the
        // threads.
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                // The comparison adds 1 for each wrong text and 0 otherwise. The counter is atomic
                // because all four threads add to it.
                wrong += read(*index, fmt::format("F{}.TXT", i)) != fmt::format("contents {}", i);
            }
        });
    }
    for (std::thread& thread : threads) {
        // Every thread has to be joined before the count is read and before the index is
        // destroyed; destroying a thread that is still joinable would end the program.
        thread.join();
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace
