/*
 * Checks that reading a file whole and mapping it give the same bytes, and that both refuse
 * anything but a regular file with fixed error texts. The fixture rebuilds one temp folder around
 * each test, with a five-byte file, an empty file and a subfolder. The failure test adds a FIFO
 * and makes its calls through that FIFO's time guard, so a blocking open shows up as a failed
 * test.
 */
#include "vosk-file-readers/src/mapped_file.hpp"

#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "testing/files/host_fifo.hpp"

namespace {

namespace fs = std::filesystem;
using vosk_file_readers::MappedFile;
using vosk_file_readers::read_host_file;
using vosk_file_readers::read_regular_file;
using vosk_testing_files::HostFifo;

class HostFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / "mapped_file_test";
        // Clears what an aborted run may have left, since TearDown would not have run then.
        fs::remove_all(folder);
        fs::create_directories(folder / "folder");
        std::ofstream(folder / "file.bin", std::ios::binary) << "bytes";
        std::ofstream(folder / "empty.bin", std::ios::binary);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
};

TEST_F(HostFiles, regular_files_read_and_map_whole) {
    const auto bytes = read_regular_file(folder / "file.bin");
    ASSERT_TRUE(bytes) << bytes.error().full_text();
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "bytes");
    const auto host = read_host_file(folder / "file.bin");
    ASSERT_TRUE(host);
    EXPECT_EQ(*host, *bytes);
    const auto mapped = MappedFile::open(folder / "file.bin");
    ASSERT_TRUE(mapped);
    EXPECT_EQ(std::string(mapped->bytes().begin(), mapped->bytes().end()), "bytes");
    const auto empty = read_regular_file(folder / "empty.bin");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    // POSIX mmap refuses a length of zero, so opening an empty file has to succeed without an
    // ordinary mapping.
    EXPECT_TRUE(MappedFile::open(folder / "empty.bin"));
}

TEST_F(HostFiles, anything_but_a_regular_file_fails_with_the_system_text_and_is_never_waited_on) {
    const HostFifo fifo(folder / "fifo");
    struct Case {
        fs::path path;
        std::string text;
    };
    const Case cases[] = {
        {folder / "missing.bin", "No such file or directory"},
        {folder / "folder", "Is a directory"},
        {fifo.path(), "Not a regular file"},
    };
    for (const Case& c : cases) {
        // The optionals let the lambda build each result in place, so no Result needs a value
        // before the guarded calls run.
        std::optional<vosk_core::Result<std::vector<std::uint8_t>>> read;
        std::optional<vosk_core::Result<std::vector<std::uint8_t>>> host;
        std::optional<vosk_core::Result<MappedFile>> mapped;
        ASSERT_TRUE(fifo.returns_in_time([&] {
            read.emplace(read_regular_file(c.path));
            host.emplace(read_host_file(c.path));
            mapped.emplace(MappedFile::open(c.path));
        })) << c.path;
        ASSERT_FALSE(*read) << c.path;
        EXPECT_EQ(read->error().full_text(), c.text);
        // read_regular_file reports the bare reason, while the other two put the path in front of
        // it.
        const std::string named = "Failed to open " + c.path.string() + ": " + c.text;
        ASSERT_FALSE(*host) << c.path;
        EXPECT_EQ(host->error().full_text(), named);
        ASSERT_FALSE(*mapped) << c.path;
        EXPECT_EQ(mapped->error().full_text(), named);
    }
}

} // namespace
