/*
 * Runs VfsAssetIo over two in-memory devices, and once over a host folder, and compares the bytes
 * or the error path that come back for each request. The fixture builds the device stack afresh
 * for every test. Most paths go through both `read` and `read_into`, so the two are held to the
 * same answer. Some paths name no file at all: the zone requests are answered from the number in
 * the path, without a device holding such a file.
 */
#include "src/asset_io/vfs_asset_io.hpp"

#include <gtest/gtest.h>

#include "testing/files/memory_device.hpp"
#include "vosk-file-readers/src/host_filesystem_device.hpp"

#include <filesystem>
#include <fstream>

namespace vosk_client {
namespace {

using vosk_testing_files::MemoryDevice;

std::string text_of(const engine::Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

class VfsAssetIoTest : public ::testing::Test {
protected:
    // Device order matters: the archive is pushed first, so its "model" must win over "loose
    // model" for the path both hold, while LIST_ZONE.STB can only come from the second device.
    VfsAssetIoTest() {
        auto archive = std::make_unique<MemoryDevice>();
        // "A.NO_SKIN" and "A" both exist so that a read shows whether a suffix was removed or kept
        // as part of the name.
        archive->add("3DDATA/NPC/MODEL.ZMS", "model")
            .add("3DDATA/MOTION/WALK.ZMO", "walk")
            .add("A.NO_SKIN", "a-no-skin")
            .add("A", "a")
            .add("EMPTY.BIN", "")
            .add_failure("BROKEN.BIN", "decryption failed");
        auto loose = std::make_unique<MemoryDevice>();
        loose->add("3DDATA/NPC/MODEL.ZMS", "loose model").add("3DDATA/STB/LIST_ZONE.STB", "zones");
        std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
        devices.push_back(std::move(archive));
        devices.push_back(std::move(loose));
        io_.emplace(std::make_shared<const vosk_file_readers::VirtualFilesystem>(std::move(devices)));
    }
    // Optional because the device list has to be filled before the object can be constructed, in
    // the constructor's body.
    std::optional<VfsAssetIo> io_;
};

TEST_F(VfsAssetIoTest, reads_the_file_behind_pseudo_extensions_from_the_first_device_that_has_it) {
    // The two mixed cases on A fix the order of stripping: "A.zmo_texture.no_skin" ends at A, but
    // "A.no_skin.zmo_texture" loses only its last suffix and reads the file A.NO_SKIN. The
    // backslash path in lower case must find the upper-case entry.
    const std::pair<const char*, const char*> cases[] = {
        {"3DDATA/NPC/MODEL.ZMS.no_skin", "model"},
        {"3DDATA/NPC/MODEL.ZMS.no_skin.no_skin", "model"},
        {"3DDATA/MOTION/WALK.ZMO.zmo_texture", "walk"},
        {"3ddata\\stb\\list_zone.stb", "zones"},
        {"A.no_skin.zmo_texture", "a-no-skin"},
        {"A.zmo_texture.no_skin", "a"},
        {"A.NO_SKIN", "a-no-skin"},
        {"EMPTY.BIN", ""},
    };
    // One buffer for every read into it, as a loader reuses it: it holds exactly each file, in the
    // storage it already had.
    engine::Bytes buffer(64, 'x');
    // The longest content here is 9 bytes and the buffer starts with 64, so no read has a reason
    // to reallocate, and the address must stay the same even after the empty file.
    const std::uint8_t* storage = buffer.data();
    for (const auto& [path, expected] : cases) {
        const auto bytes = io_->read(path);
        ASSERT_TRUE(bytes) << path;
        EXPECT_EQ(text_of(*bytes), expected) << path;
        ASSERT_TRUE(io_->read_into(path, buffer)) << path;
        EXPECT_EQ(text_of(buffer), expected) << path;
        EXPECT_EQ(buffer.data(), storage) << path;
    }
}

TEST_F(VfsAssetIoTest, answers_zone_requests_from_the_path_alone) {
    // The whole 16-bit id travels, little-endian: zone 257 is not zone 1.
    const std::pair<const char*, engine::Bytes> cases[] = {
        {"7.zone_loader", {7, 0}},   {"+7.zone_loader", {7, 0}},        {"007.zone_loader", {7, 0}},
        {"0.zone_loader", {0, 0}},   {"7.zone_loader.no_skin", {7, 0}}, {"255.zone_loader.zone_loader", {255, 0}},
        {"257.zone_loader", {1, 1}}, {"65535.zone_loader", {255, 255}},
    };
    // One byte longer than any answer, so a read that overwrote without shrinking would leave the
    // 'd' behind and fail the comparison.
    engine::Bytes buffer{'o', 'l', 'd'};
    for (const auto& [path, zone] : cases) {
        const auto bytes = io_->read(path);
        ASSERT_TRUE(bytes) << path;
        EXPECT_EQ(*bytes, zone) << path;
        ASSERT_TRUE(io_->read_into(path, buffer)) << path;
        EXPECT_EQ(buffer, zone) << path;
    }
    // Refused: 65536 is one more than 16 bits hold, two have no digits, one is negative and one
    // has a letter after its digit. The error keeps the whole path, since .zone_loader is not
    // stripped like the other suffixes.
    for (const char* path :
         {"65536.zone_loader", ".zone_loader", "+.zone_loader", "-1.zone_loader", "1a.zone_loader"}) {
        const auto bytes = io_->read(path);
        ASSERT_FALSE(bytes) << path;
        EXPECT_EQ(bytes.error().path, std::string_view(path)) << path;
        EXPECT_EQ(io_->read_into(path, buffer).error().path, std::string_view(path)) << path;
    }
}

TEST_F(VfsAssetIoTest, missing_and_unreadable_files_are_not_found_under_the_stripped_path) {
    auto missing = io_->read("3DDATA/NONE.ZMS.no_skin");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().path, "3DDATA/NONE.ZMS");
    // The device has this entry but fails to read it; the caller gets the same kind of answer as
    // for a missing file, with the suffix removed from the path.
    auto broken = io_->read("BROKEN.BIN.zmo_texture");
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().path, "BROKEN.BIN");
    engine::Bytes buffer;
    EXPECT_EQ(io_->read_into("3DDATA/NONE.ZMS.no_skin", buffer).error().path, "3DDATA/NONE.ZMS");
    EXPECT_EQ(io_->read_into("BROKEN.BIN.zmo_texture", buffer).error().path, "BROKEN.BIN");
}

// "A" exists and files lie under 3DDATA, so these answers do not depend on what the devices hold.
// Listing a directory succeeds with no entries instead of failing, and both watch calls report
// success.
TEST_F(VfsAssetIoTest, has_no_metadata_directories_or_watching) {
    EXPECT_FALSE(io_->metadata("A"));
    EXPECT_EQ(io_->metadata("A").error().path, "A");
    EXPECT_FALSE(io_->is_dir("3DDATA"));
    const auto listing = io_->read_dir("3DDATA");
    ASSERT_TRUE(listing);
    EXPECT_TRUE(listing->empty());
    EXPECT_TRUE(io_->watch("A", std::string("B")));
    EXPECT_TRUE(io_->watch_for_changes());
}

// The probe the zone loader makes for every block slot: any device's file counts, pseudo-extensions
// and zone requests are answered as a read would be, a file that fails to read is still there.
TEST_F(VfsAssetIoTest, is_file_asks_every_device_for_the_path_a_read_would_open) {
    EXPECT_TRUE(io_->is_file("A"));
    // Only the second device has this file, so a probe that stopped at the first device would miss
    // it. Case and suffix are handled as in a read.
    EXPECT_TRUE(io_->is_file("3dData/stb/List_Zone.stb.no_skin"));
    EXPECT_TRUE(io_->is_file("BROKEN.BIN"));
    EXPECT_FALSE(io_->is_file("3DDATA/NONE.ZMS"));
    // 300 fits in 16 bits and 70000 does not, the same limit that `read` applies.
    EXPECT_TRUE(io_->is_file("300.zone_loader"));
    EXPECT_FALSE(io_->is_file("70000.zone_loader"));
}

TEST(VfsAssetIo, passes_host_files_through) {
    const auto folder = std::filesystem::temp_directory_path() / "loose";
    std::filesystem::create_directories(folder / "3DDATA");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read below.
    std::ofstream(folder / "3DDATA" / "SKY.ZMS", std::ios::binary) << "sky";
    std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
    devices.push_back(std::make_unique<vosk_file_readers::HostFilesystemDevice>(folder));
    const VfsAssetIo io(std::make_shared<const vosk_file_readers::VirtualFilesystem>(std::move(devices)));
    // Asked in lower case although the names on disk are upper case, so the lookup must bridge the
    // difference even where the file system is case-sensitive.
    const auto bytes = io.read("3ddata/sky.zms");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(text_of(*bytes), "sky");
    engine::Bytes buffer(16, 'x');
    ASSERT_TRUE(io.read_into("3ddata/sky.zms", buffer));
    EXPECT_EQ(text_of(buffer), "sky");
}

} // namespace
} // namespace vosk_client
