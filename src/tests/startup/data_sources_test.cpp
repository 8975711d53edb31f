/*
 * Checks how create_virtual_filesystem turns the configured list of devices into one filesystem in
 * which the order of devices decides whose copy of a path is read. Small trees on disk show that
 * order, the log lines and the error messages; the last test loads a full generated tree through
 * several kinds of source and compares each result with a load from memory. A successful result
 * may still hold no filesystem, so the tests check the result first, then the optional inside it,
 * before they reach the filesystem.
 */
#include "src/startup/data_sources.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "src/startup/game_data_loader.hpp"
#include "testing/files/memory_device.hpp"
#include "testing/files/vfs_index_writer.hpp"
#include "testing/sample_data/sample_data.hpp"
#include "vosk-core/src/log.hpp"
#include "vosk-data-zarn/src/npc_database.hpp"

namespace vosk_client {
namespace {

namespace fs = std::filesystem;

void write_text_creating_folders(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    // Binary mode keeps line ends as given on every platform. The unnamed stream is closed at the
    // end of this statement, so the text is on disk before the caller goes on.
    std::ofstream(path, std::ios::binary) << text;
}

// Gives a marker in place of an error, so a file that is not found can be compared like any other
// content.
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
    // An empty list is a valid setting: the call succeeds, and the optional inside it is empty.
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
    // A.TXT goes into the archive and, below, also into the folder beside the index with other
    // text, so the content read tells which copy was used.
    vosk_testing_files::write_vfs_index(record).write_to(root / "game", "data.idx");
    write_text_creating_folders(root / "game" / "3DDATA" / "A.TXT", "loose a");
    write_text_creating_folders(root / "game" / "3DDATA" / "B.TXT", "loose b");
    write_text_creating_folders(root / "patch" / "3DDATA" / "B.TXT", "patch b");
    write_text_creating_folders(root / "patch" / "3DDATA" / "C.TXT", "patch c");

    FilesystemConfig config;
    config.devices = {{FilesystemDeviceKind::Vfs, (root / "game" / "data.idx").string()},
                      {FilesystemDeviceKind::Directory, (root / "patch").string()}};
    // Has to exist before the call, so that the lines logged while the devices are set up are
    // caught.
    const vosk_core::LogCapture log;
    const auto vfs = create_virtual_filesystem(config, nullptr);
    ASSERT_TRUE(vfs) << vfs.error().message();
    ASSERT_TRUE(vfs->has_value());
    const auto& filesystem = **vfs;
    // Two entries give three devices: the index adds its archive and the folder it lies in, and
    // the patch folder adds one more.
    EXPECT_EQ(filesystem->devices().size(), 3U);
    // The lower-case path finds an entry stored in upper case, so lookups do not depend on case. A
    // is in the archive and loose, B is loose and in the patch folder, C only in the patch folder;
    // each read has to come from the earliest device that has the file.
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
    // The three stars go through the result, the optional and the pointer to the filesystem.
    EXPECT_EQ(read_text(***vfs, "A.TXT"), "<missing>");
    EXPECT_EQ(log.count(fmt::format("Game data folder {} does not exist", absent), spdlog::level::warn), 1u);

    // An existing folder gives no warning.
    config.devices = {{FilesystemDeviceKind::Directory, fs::temp_directory_path().string()}};
    // A new capture, because the first one already holds the warning about the absent folder.
    const vosk_core::LogCapture quiet;
    ASSERT_TRUE(create_virtual_filesystem(config, nullptr));
    EXPECT_FALSE(quiet.contains("does not exist"));
}

TEST(CreateVirtualFilesystem, an_index_that_fails_to_load_stops_with_its_kinds_message) {
    const std::string missing = (fs::temp_directory_path() / "missing" / "data.idx").string();
    // The prefixes are written out in full because they do not all follow the name of the kind:
    // Ombrix is reported as "Ombrix VFS".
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

// What a load of the generated tree gives, in a few values that need every kind of file.
std::string loaded_data(const vosk_file_readers::VirtualFilesystem& vfs) {
    const auto data = build_game_data_zarn(vfs);
    // A failed load gives its error text, so a comparison that fails shows the cause directly.
    if (!data) {
        return data.error().full_text();
    }
    // Reads zone 1 and NPC 1 without a check, so the generated tree has to contain both.
    return fmt::format("{} zones, zone 1 {}, npc 1 {}, {} sounds, {} effects, {} morph rows, {} event texts",
                       data->zone_list->zones.size(), data->zone_list->get_zone(vosk_data::ZoneId(1))->name,
                       data->npc_database->get_npc(vosk_data::NpcId(1))->name, data->sound_database->sounds.size(),
                       data->effect_database->effects.size(), data->morph_object_table->rows,
                       data->event_language_table->rows);
}

// Sets the working folder for its life.
struct WorkingFolder {
    // The old folder is stored by the initialiser before the body changes it; the destructor then
    // returns to it, also when an ASSERT leaves the test early.
    explicit WorkingFolder(const fs::path& folder) : previous(fs::current_path()) { fs::current_path(folder); }
    ~WorkingFolder() { fs::current_path(previous); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;
    fs::path previous;
};

// The tree the client's data sources are given is the same whatever its folder is called, however
// the folder is named, and whether its files are loose or partly in an archive index beside them.
TEST(CreateVirtualFilesystem, the_generated_tree_loads_the_same_data_from_every_kind_of_data_source) {
    namespace sample = vosk_testing_sample_data;
    const sample::SampleDataTree tree = sample::build_sample_data(sample::SampleSize::Small);
    // The reference result comes from a memory device, so it depends neither on host paths nor on
    // create_virtual_filesystem.
    const std::string expected = [&] {
        auto memory = std::make_unique<vosk_testing_files::MemoryDevice>();
        // The files go in before the move below, after which memory is null.
        sample::add_to_device(tree, *memory);
        std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
        devices.push_back(std::move(memory));
        return loaded_data(vosk_file_readers::VirtualFilesystem(std::move(devices)));
    }();
    // Makes sure the reference is real data and not an error text; otherwise sources that all fail
    // in the same way would compare as equal.
    ASSERT_TRUE(expected.find(" zones, zone 1 ") != std::string::npos) << expected;

    // The space, the accented letters and the Korean ones have to survive each conversion between
    // path and string on the way to the files.
    const fs::path base = fs::temp_directory_path() / "game data" / "Données ü 게임";
    const fs::path loose = base / "loose";
    ASSERT_TRUE(sample::write_sample_data(tree, loose));
    // Every other file in a plain archive index, the rest loose beside it.
    const fs::path mixed = base / "mixed";
    sample::SampleDataTree loose_half;
    vosk_testing_files::VfsIndexDataFile archive;
    archive.name = "DATA.VFS";
    bool in_archive = false;
    for (const auto& [path, bytes] : tree.files) {
        // The assignment inside the condition is intended, hence the second pair of parentheses.
        // The flag starts as false and flips before it is tested, so the first file goes into the
        // archive, the second stays loose, the third goes into the archive again. A tree with any
        // file so gives an archive that is not empty, which archive.entries.front() below relies
        // on.
        if ((in_archive = !in_archive)) {
            vosk_testing_files::VfsIndexEntry entry;
            entry.path = path;
            entry.contents = bytes;
            archive.entries.push_back(std::move(entry));
        } else {
            loose_half.files.emplace(path, bytes);
        }
    }
    ASSERT_TRUE(sample::write_sample_data(loose_half, mixed));
    vosk_testing_files::VfsIndexRecord record;
    record.data_files = {archive};
    vosk_testing_files::write_vfs_index(record).write_to(mixed, "data.idx");

    struct Case {
        const char* name;
        FilesystemDeviceConfig device;
        fs::path working_folder;
    };
    // The relative paths are to be read from the working folder of their case: "mixed/data.idx"
    // from base and "./loose/" from base both lead to the trees written above. A bare "data.idx"
    // has no folder part at all, yet the loose files beside it must be found. The calls to
    // current_path() run while the table is built, before any case changes the folder.
    const Case cases[] = {
        {"absolute folder", {FilesystemDeviceKind::Directory, loose.string()}, fs::current_path()},
        {"relative folder", {FilesystemDeviceKind::Directory, "Données ü 게임/loose"}, base.parent_path()},
        {"relative folder with dots", {FilesystemDeviceKind::Directory, "./loose/"}, base},
        {"index beside loose files", {FilesystemDeviceKind::Vfs, (mixed / "data.idx").string()}, fs::current_path()},
        {"bare index name", {FilesystemDeviceKind::Vfs, "data.idx"}, mixed},
        {"relative index", {FilesystemDeviceKind::Vfs, "mixed/data.idx"}, base},
    };
    for (const Case& c : cases) {
        // Stays in force for the whole pass, because files may be opened by relative path as late
        // as in loaded_data(). The old folder is back before the next case starts.
        const WorkingFolder working(c.working_folder);
        FilesystemConfig config;
        config.devices = {c.device};
        const auto vfs = create_virtual_filesystem(config, nullptr);
        ASSERT_TRUE(vfs) << c.name << ": " << vfs.error().full_text();
        ASSERT_TRUE(vfs->has_value()) << c.name;
        EXPECT_EQ(loaded_data(***vfs), expected) << c.name;
        if (c.device.kind == FilesystemDeviceKind::Vfs) {
            // The archive half comes from the index, not from a loose copy.
            ASSERT_EQ((**vfs)->devices().size(), 2u) << c.name;
            // Device 0 is the archive and device 1 the folder beside it, the order that lets
            // archives win. The first entry was written only to the archive, so finding it in the
            // folder would mean that the index was not needed for the result.
            EXPECT_TRUE((**vfs)->devices()[0]->exists(vosk_file_readers::VfsPath(archive.entries.front().path)));
            EXPECT_FALSE((**vfs)->devices()[1]->exists(vosk_file_readers::VfsPath(archive.entries.front().path)));
        }
    }
}

} // namespace
} // namespace vosk_client
