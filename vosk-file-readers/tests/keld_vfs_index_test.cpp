/*
 * Checks KeldVfsIndex by writing a real index and data file to a temporary folder, loading them
 * and opening entries by path. The fixture makes random keys for each test; keld_entry uses them
 * to store contents, load uses them to scramble the index, and KeldVfsIndex::load gets them to
 * undo both. The tests separate two kinds of failure: a path that is absent, reported as VfsError,
 * and an entry that is present but cannot be read. The last fixture test shows why this matters
 * once several devices are searched in order.
 */
#include "vosk-file-readers/src/keld_vfs_index.hpp"

#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "testing/files/hashed_index_writer.hpp"
#include "vosk-file-readers/src/host_filesystem_device.hpp"

namespace {

namespace fs = std::filesystem;
using vosk_file_readers::KeldKeys;
using vosk_file_readers::KeldVfsIndex;
using vosk_file_readers::VfsError;
using vosk_testing_files::Bytes;
using vosk_testing_files::HashedIndexRecord;

class KeldIndex : public ::testing::Test {
protected:
    // Keys differ from run to run. The seed is recorded because a failure that depends on the keys
    // can be repeated only with the same seed.
    void SetUp() override {
        seed = std::random_device{}();
        RecordProperty("key_seed", std::to_string(seed));
        keys = vosk_testing_files::random_keld_keys(seed);
    }

    // Passes the fixture's keys as they are at the time of the call, so a test can build entries
    // with one set and load with another. With scramble false the index is stored plainly, and
    // loading with the same keys still has to work.
    vosk_core::Result<KeldVfsIndex> load(const HashedIndexRecord& record, bool scramble = true) {
        vosk_testing_files::HashedIndexWriteOptions options;
        if (scramble) {
            options.scramble = keys.index;
        }
        const auto files = vosk_testing_files::write_hashed_index(record, options);
        fs::create_directories(folder);
        write(folder / "data.idx", files.index);
        write(folder / "data.vosk", files.data);
        return KeldVfsIndex::load(folder / "data.idx", folder / "data.vosk", keys);
    }

    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // load opens the file.
    static void write(const fs::path& path, const Bytes& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Failures come back as text in angle brackets, so one string comparison covers both contents
    // and errors. A VfsError becomes "<not found>"; another error keeps its full text.
    static std::string read(const vosk_file_readers::VirtualFilesystemDevice& index,
                            const vosk_file_readers::VfsPath& path) {
        auto file = index.open_file(path);
        if (!file) {
            return file.error().as<VfsError>() ? "<not found>" : "<" + file.error().full_text() + ">";
        }
        return std::string(file->bytes().begin(), file->bytes().end());
    }

    std::uint64_t seed = 0;
    KeldKeys keys;
    fs::path folder = fs::temp_directory_path() / "keld";
};

TEST_F(KeldIndex, reads_back_every_kind_decrypting_and_inflating_as_the_kind_says) {
    SCOPED_TRACE(fmt::format("key seed {}", seed));
    std::vector<std::string> paths;
    // Takes the extensions from the list the reader itself exposes, so a kind added there is
    // tested without a change here.
    for (std::string_view extension : vosk_file_readers::keld_extensions) {
        paths.push_back(fmt::format("3DDATA/FILES/SAMPLE.{}", extension));
    }
    // These are stored as they are. Two are edge cases of finding an extension: README has none,
    // and .STB is a name that starts with the dot and does not count as an STB file.
    std::vector<std::string> plain_paths = {"3DDATA/LANG/STRINGS.STL", "3DDATA/README", "3DDATA/.STB",
                                            "3DDATA/SAMPLE.DDS"};
    HashedIndexRecord record;
    record.header_value = 77;
    for (const std::vector<std::string>* list : {&paths, &plain_paths}) {
        for (const std::string& path : *list) {
            record.entries.push_back(vosk_testing_files::keld_entry(path, "contents of " + path, keys));
        }
    }
    auto index = load(record);
    ASSERT_TRUE(index) << index.error().full_text();
    EXPECT_EQ(index->header_value(), 77u);
    for (const std::vector<std::string>* list : {&paths, &plain_paths}) {
        for (const std::string& path : *list) {
            EXPECT_EQ(read(*index, path), "contents of " + path);
            // Plain entries are handed out as views, while decrypted or inflated ones need a
            // buffer of their own.
            EXPECT_EQ(index->open_file(path)->is_view(), list == &plain_paths) << path;
            EXPECT_TRUE(index->exists(path));
        }
    }
    // Lookup ignores letter case and accepts backslashes as separators.
    EXPECT_EQ(read(*index, "3ddata\\files\\sample.stb"), "contents of 3DDATA/FILES/SAMPLE.STB");
    EXPECT_EQ(read(*index, "3DDATA/FILES/OTHER.STB"), "<not found>");
    EXPECT_FALSE(index->exists("3DDATA/FILES/OTHER.STB"));
}

TEST_F(KeldIndex, a_wrong_key_fails_inflated_kinds_and_garbles_encrypted_only_ones) {
    SCOPED_TRACE(fmt::format("key seed {}", seed));
    HashedIndexRecord record;
    record.entries.push_back(vosk_testing_files::keld_entry("A.STB", "table", keys));
    record.entries.push_back(vosk_testing_files::keld_entry("A.LIT", "light map", keys));
    record.entries.push_back(vosk_testing_files::keld_entry("A.STL", "strings", keys));
    // The entries were stored with the right keys above, so this one flipped bit makes decryption
    // go wrong. keys.index is left alone; otherwise the index itself could not be read.
    for (auto& file : keys.files) {
        file.key[0] ^= 0x01;
    }
    auto index = load(record);
    ASSERT_TRUE(index) << index.error().full_text();
    auto stb = index->open_file("A.STB");
    ASSERT_FALSE(stb);
    // The error must not be a VfsError, or a damaged entry would look like an absent one.
    EXPECT_EQ(stb.error().as<VfsError>(), nullptr);
    EXPECT_NE(stb.error().message().find("Inflate error"), std::string::npos) << stb.error().message();
    // A light map is encrypted but not compressed, so nothing notices the wrong key: the length is
    // right and the bytes are not.
    const std::string lit = read(*index, "A.LIT");
    EXPECT_EQ(lit.size(), std::string_view("light map").size());
    EXPECT_NE(lit, "light map");
    EXPECT_EQ(read(*index, "A.STL"), "strings");
    EXPECT_TRUE(index->exists("A.STB")) << "exists decrypts nothing";
}

TEST_F(KeldIndex, an_entry_past_the_end_of_the_data_file_fails_alone) {
    HashedIndexRecord record;
    record.entries.push_back(vosk_testing_files::keld_entry("OK.TXT", "fine", keys));
    // The first range starts at 2 and ends past the data; in the second, offset plus size wraps
    // around to 0 in 64 bits; the third has the largest 32-bit size. OK.TXT is already entry 0, so
    // the names become BAD1 to BAD3.
    for (auto [offset, size] :
         {std::pair<std::uint64_t, std::uint32_t>{2, 100}, {~std::uint64_t{0}, 1}, {0, 0xFFFFFFFF}}) {
        auto entry = vosk_testing_files::keld_entry(fmt::format("BAD{}.STB", record.entries.size()), "", keys);
        entry.offset = offset;
        entry.size = size;
        record.entries.push_back(entry);
    }
    auto index = load(record, false);
    ASSERT_TRUE(index) << index.error().full_text();
    for (const char* path : {"BAD1.STB", "BAD2.STB", "BAD3.STB"}) {
        auto file = index->open_file(path);
        ASSERT_FALSE(file) << path;
        EXPECT_NE(file.error().message().find("outside its data file"), std::string::npos);
    }
    EXPECT_EQ(read(*index, "OK.TXT"), "fine");
}

TEST_F(KeldIndex, fails_with_the_host_error_when_a_file_is_missing) {
    auto result = KeldVfsIndex::load(folder / "none.idx", folder / "none.vosk", keys);
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().full_text().find("none.idx"), std::string::npos);
    // Writes a valid index, so that the next failure can come only from the missing data file.
    ASSERT_TRUE(load(HashedIndexRecord{}));
    result = KeldVfsIndex::load(folder / "data.idx", folder / "none.vosk", keys);
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().full_text().find("none.vosk"), std::string::npos);
}

TEST_F(KeldIndex, a_damaged_file_stops_the_lookup_while_missing_ones_fall_through_to_loose_files) {
    HashedIndexRecord record;
    record.entries.push_back(vosk_testing_files::keld_entry("BOTH.STB", "archive", keys));
    auto damaged = vosk_testing_files::keld_entry("DAMAGED.STB", "", keys);
    // Three bytes that do not decrypt to a valid compressed stream, so the entry is found but
    // fails to open.
    damaged.stored = {1, 2, 3};
    record.entries.push_back(damaged);
    auto index = load(record);
    ASSERT_TRUE(index);
    std::ofstream(folder / "both.stb") << "loose";
    std::ofstream(folder / "loose.stb") << "loose only";
    std::ofstream(folder / "damaged.stb") << "loose";
    std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
    // The archive goes first and so wins for BOTH.STB. The index is moved into the device and must
    // not be used afterwards.
    devices.push_back(std::make_unique<KeldVfsIndex>(std::move(*index)));
    devices.push_back(std::make_unique<vosk_file_readers::HostFilesystemDevice>(folder));
    const vosk_file_readers::VirtualFilesystem vfs(std::move(devices));
    auto as_text = [&](const char* path) {
        auto file = vfs.open_file(path);
        return file ? std::string(file->bytes().begin(), file->bytes().end()) : "<" + file.error().message() + ">";
    };
    EXPECT_EQ(as_text("BOTH.STB"), "archive");
    EXPECT_EQ(as_text("LOOSE.STB"), "loose only");
    // A loose damaged.stb exists, yet the error is returned: only a not-found result lets the
    // search go on to the next device.
    EXPECT_NE(as_text("DAMAGED.STB").find("Inflate error"), std::string::npos);
}

TEST(KeldVfsErrorText, is_decryption_failed) {
    EXPECT_EQ(vosk_core::Error(vosk_file_readers::KeldVfsError{}).message(), "Decryption failed");
}

} // namespace
