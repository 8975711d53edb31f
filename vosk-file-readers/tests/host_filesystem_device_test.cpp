/*
 * Exercises HostFilesystemDevice on a real folder tree built before each test and removed
 * afterwards. The device takes data paths, finds the matching host file without regard to case,
 * has to stay below its root, and does not open folders or pipes. Refusals are expected as
 * VfsError values. The last test puts two devices into a VirtualFilesystem to show how a request
 * moves on from one to the next.
 */
#include "vosk-file-readers/src/host_filesystem_device.hpp"

#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "testing/files/host_fifo.hpp"
#include "vosk-core/src/log.hpp"

namespace {

namespace fs = std::filesystem;
using vosk_file_readers::HostFilesystemDevice;
using vosk_file_readers::VfsError;

class HostDevice : public ::testing::Test {
protected:
    void SetUp() override {
        base = fs::temp_directory_path() / "host_device";
        root = base / "root";
        fs::create_directories(root / "3ddata" / "Stb");
        write(root / "3ddata" / "Stb" / "list_faceitem.stb", "face");
        write(root / "UPPER.TXT", "upper");
        // Lies beside the root and really exists, so a path that escaped the root would succeed in
        // opening it.
        write(base / "SECRET.TXT", "outside the root");
    }
    void TearDown() override { fs::remove_all(base); }

    static void write(const fs::path& path, std::string_view text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string read(const HostFilesystemDevice& device, const vosk_file_readers::VfsPath& path) {
        auto file = device.open_file(path);
        if (!file) {
            // An error comes back as text in angle brackets, so a failed comparison prints its
            // reason.
            return "<" + file.error().full_text() + ">";
        }
        return std::string(file->bytes().begin(), file->bytes().end());
    }

    fs::path base;
    fs::path root;
};

TEST_F(HostDevice, finds_loose_files_whatever_their_case) {
    HostFilesystemDevice device(root);
    EXPECT_EQ(read(device, "3DDATA/STB/LIST_FACEITEM.STB"), "face");
    EXPECT_EQ(read(device, "upper.txt"), "upper");
    EXPECT_EQ(read(device, "3DDATA//STB/./LIST_FACEITEM.STB"), "face") << "empty and '.' components are skipped";
    // The resolved path has the spelling found on disk, not that of the request.
    EXPECT_EQ(device.resolve_path("3DDATA/STB/LIST_FACEITEM.STB"), root / "3ddata" / "Stb" / "list_faceitem.stb");
    EXPECT_FALSE(device.open_file("3DDATA/STB/none.stb").value_or(std::vector<std::uint8_t>{}).is_view());
}

// A bare index name ("data.idx") gives its loose-file device an empty root: the working folder.
TEST_F(HostDevice, an_empty_root_is_the_working_folder_whatever_the_case) {
    const fs::path previous = fs::current_path();
    // The working folder belongs to the whole process. Results are collected first and checked
    // after it is restored, and it has to be left before TearDown deletes the tree it points into.
    fs::current_path(root);
    // Braces are needed: device(fs::path()) would declare a function.
    HostFilesystemDevice device{fs::path()};
    const std::string exact = read(device, "3ddata/Stb/list_faceitem.stb");
    const std::string other_case = read(device, "3DDATA/STB/LIST_FACEITEM.STB");
    const bool exists = device.exists("UPPER.TXT") && device.exists("upper.txt");
    const auto resolved = device.resolve_path("3DDATA/STB/LIST_FACEITEM.STB");
    fs::current_path(previous);
    EXPECT_EQ(exact, "face");
    EXPECT_EQ(other_case, "face");
    EXPECT_TRUE(exists);
    EXPECT_EQ(resolved, fs::path("3ddata") / "Stb" / "list_faceitem.stb") << "the host path stays relative";
}

TEST_F(HostDevice, refuses_paths_that_leave_the_root) {
    HostFilesystemDevice device(root);
    // The paths go up at once, go down one level and up two, start at the host root, name a drive,
    // or are the parent itself.
    for (const char* path : {"../SECRET.TXT", "3DDATA/../../SECRET.TXT", "/etc/passwd", "C:/SECRET.TXT", ".."}) {
        auto result = device.open_file(path);
        ASSERT_FALSE(result) << path;
        ASSERT_NE(result.error().as<VfsError>(), nullptr) << path;
        EXPECT_FALSE(device.exists(path)) << path;
    }
    EXPECT_EQ(device.open_file("../secret.txt").error().as<VfsError>()->path.text(), "../SECRET.TXT")
        << "the error names the data path, not a host path";
}

TEST_F(HostDevice, a_folder_exists_but_does_not_open) {
    HostFilesystemDevice device(root);
    EXPECT_TRUE(device.exists("3DDATA/STB"));
    auto folder = device.open_file("3DDATA/STB");
    ASSERT_FALSE(folder);
    EXPECT_NE(folder.error().as<VfsError>(), nullptr);
    EXPECT_FALSE(device.exists("3DDATA/NONE"));
}

TEST_F(HostDevice, a_fifo_is_not_a_file_and_is_not_waited_on) {
    const vosk_testing_files::HostFifo fifo(root / "PIPE.STB");
    HostFilesystemDevice device(root);
    // Opening a FIFO for reading normally blocks until a writer appears, so the call runs under a
    // time limit. The optional carries the result out of the lambda.
    std::optional<vosk_core::Result<vosk_file_readers::VfsFile>> file;
    ASSERT_TRUE(fifo.returns_in_time([&] { file.emplace(device.open_file("pipe.stb")); }));
    ASSERT_FALSE(*file);
    EXPECT_NE(file->error().as<VfsError>(), nullptr);
}

TEST_F(HostDevice, names_differing_only_in_case_pick_the_smallest_once_with_a_warning) {
    // Both files can exist only where the host file system distinguishes case. 'D' is 0x44 and 'd'
    // is 0x64, so "Dup.txt" sorts first.
    write(root / "dup.txt", "lower");
    write(root / "Dup.txt", "mixed");
    vosk_core::LogCapture capture;
    HostFilesystemDevice device(root);
    EXPECT_EQ(read(device, "DUP.TXT"), "mixed") << "\"Dup.txt\" < \"dup.txt\" in byte order";
    EXPECT_EQ(read(device, "DUP.TXT"), "mixed");
    EXPECT_EQ(capture.count("DUP.TXT"), 1u);
}

TEST_F(HostDevice, serves_the_second_device_when_the_first_has_only_a_folder) {
    // The folder matches the name but cannot be opened as a file, so the search has to go on to
    // the second device instead of ending at the first one that knows the name.
    fs::create_directories(root / "BOTH");
    const fs::path other = base / "other";
    fs::create_directories(other);
    write(other / "BOTH", "file in the second device");
    std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
    devices.push_back(std::make_unique<HostFilesystemDevice>(root));
    devices.push_back(std::make_unique<HostFilesystemDevice>(other));
    vosk_file_readers::VirtualFilesystem vfs(std::move(devices));
    auto file = vfs.open_file("both");
    ASSERT_TRUE(file);
    EXPECT_EQ(std::string(file->bytes().begin(), file->bytes().end()), "file in the second device");
}

} // namespace
