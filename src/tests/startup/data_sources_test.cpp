#include "src/startup/data_sources.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/files/vfs_index_writer.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client {
namespace {

namespace fs = std::filesystem;

void write_text_creating_folders(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string read_text(const vosk_file_readers::VirtualFilesystem& vfs, std::string_view path) {
    auto file = vfs.open_file(vosk_file_readers::VfsPath(path));
    if (!file) {
        return "<missing>";
    }
    const auto bytes = file->bytes();
    return {bytes.begin(), bytes.end()};
}

vosk_testing_files::Bytes bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(CreateVirtualFilesystem, an_empty_list_gives_no_filesystem) {
    const auto vfs = create_virtual_filesystem(FilesystemConfig{}, nullptr);
    ASSERT_TRUE(vfs);
    EXPECT_FALSE(vfs->has_value());
}

TEST(CreateVirtualFilesystem, archives_win_over_their_folder_and_earlier_entries_over_later_ones) {
    const fs::path root = fs::temp_directory_path();
    vosk_testing_files::VfsIndexEntry entry;
    entry.path = "3DDATA/A.TXT";
    entry.contents = bytes_of("archive a");
    vosk_testing_files::VfsIndexDataFile data_file;
    data_file.name = "DATA.VFS";
    data_file.entries = {entry};
    vosk_testing_files::VfsIndexRecord record;
    record.data_files = {data_file};
    vosk_testing_files::write_vfs_index(record).write_to(root / "game", "data.idx");
    write_text_creating_folders(root / "game" / "3DDATA" / "A.TXT", "loose a");
    write_text_creating_folders(root / "game" / "3DDATA" / "B.TXT", "loose b");
    write_text_creating_folders(root / "patch" / "3DDATA" / "B.TXT", "patch b");
    write_text_creating_folders(root / "patch" / "3DDATA" / "C.TXT", "patch c");

    FilesystemConfig config;
    config.devices = {{FilesystemDeviceKind::Vfs, (root / "game" / "data.idx").string()},
                      {FilesystemDeviceKind::Directory, (root / "patch").string()}};
    const vosk_core::LogCapture log;
    const auto vfs = create_virtual_filesystem(config, nullptr);
    ASSERT_TRUE(vfs) << vfs.error().message();
    ASSERT_TRUE(vfs->has_value());
    const auto& filesystem = **vfs;
    EXPECT_EQ(filesystem->devices().size(), 3U);
    EXPECT_EQ(read_text(*filesystem, "3ddata/a.txt"), "archive a");
    EXPECT_EQ(read_text(*filesystem, "3DDATA/B.TXT"), "loose b");
    EXPECT_EQ(read_text(*filesystem, "3DDATA/C.TXT"), "patch c");
    EXPECT_EQ(read_text(*filesystem, "3DDATA/D.TXT"), "<missing>");

    EXPECT_TRUE(log.contains(fmt::format("Loading game data from Vfs {}", (root / "game" / "data.idx").string())));
    EXPECT_TRUE(log.contains(fmt::format("Loading game data from Vfs root path {}", (root / "game").string())));
    EXPECT_TRUE(log.contains(fmt::format("Loading game data from host directory {}", (root / "patch").string())));
}

// Accepted, but said: otherwise a mistyped folder shows only as the first missing data file.
TEST(CreateVirtualFilesystem, a_missing_directory_is_accepted_with_a_warning_and_has_no_files) {
    const std::string absent = (fs::temp_directory_path() / "absent").string();
    FilesystemConfig config;
    config.devices = {{FilesystemDeviceKind::Directory, absent}};
    const vosk_core::LogCapture log;
    const auto vfs = create_virtual_filesystem(config, nullptr);
    ASSERT_TRUE(vfs);
    ASSERT_TRUE(vfs->has_value());
    EXPECT_EQ(read_text(***vfs, "A.TXT"), "<missing>");
    EXPECT_EQ(log.count(fmt::format("Game data folder {} does not exist", absent), spdlog::level::warn), 1u);

    // An existing folder gives no warning.
    config.devices = {{FilesystemDeviceKind::Directory, fs::temp_directory_path().string()}};
    const vosk_core::LogCapture quiet;
    ASSERT_TRUE(create_virtual_filesystem(config, nullptr));
    EXPECT_FALSE(quiet.contains("does not exist"));
}

TEST(CreateVirtualFilesystem, an_index_that_fails_to_load_stops_with_its_kinds_message) {
    const std::string missing = (fs::temp_directory_path() / "missing" / "data.idx").string();
    const std::pair<FilesystemDeviceKind, std::string> cases[] = {
        {FilesystemDeviceKind::Vfs, "Failed to load Vfs at "},
        {FilesystemDeviceKind::KeldVfs, "Failed to load KeldVfs at "},
        {FilesystemDeviceKind::BraskVfs, "Failed to load BraskVfs at "},
        {FilesystemDeviceKind::Ombrix, "Failed to load Ombrix VFS at "},
    };
    for (const auto& [kind, message] : cases) {
        FilesystemConfig config;
        // The failing entry comes second: the first one's devices are not kept.
        config.devices = {{FilesystemDeviceKind::Directory, fs::temp_directory_path().string()}, {kind, missing}};
        const auto vfs = create_virtual_filesystem(config, nullptr);
        ASSERT_FALSE(vfs) << message;
        EXPECT_EQ(vfs.error().message(), message + missing);
    }
}

} // namespace
} // namespace vosk_client
