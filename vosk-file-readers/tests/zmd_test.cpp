/*
 * Checks that ZmdFile::read turns skeleton bytes back into bones and dummy bones. The tests build
 * a ZmdFile in memory, let write_zmd or ByteWriter encode it, decode the bytes through read_zmd
 * and compare the outcome with the model. Others change the magic, a count or the length of the
 * bytes and expect an error rather than a partial skeleton.
 */
#include "vosk-file-readers/src/zmd.hpp"

#include <gtest/gtest.h>

#include "testing/files/zmd_writer.hpp"

namespace {

using vosk_file_readers::Quat4;
using vosk_file_readers::ReadError;
using vosk_file_readers::Vec3;
using vosk_file_readers::VoskFileReader;
using vosk_file_readers::ZmdBone;
using vosk_file_readers::ZmdFile;
using vosk_testing_files::Bytes;
using vosk_testing_files::ByteWriter;
using vosk_testing_files::write_zmd;

vosk_core::Result<ZmdFile> read_zmd(const Bytes& bytes) {
    VoskFileReader reader(bytes);
    return ZmdFile::read(reader, {});
}

ZmdFile skeleton() {
    ZmdFile file;
    file.bones = {
        {0, {0, 0, 0}, {0, 0, 0, 1}},
        {0, {10, 20, 30}, {0.5f, 0.5f, 0.5f, 0.5f}},
        {1, {-1, -2, -3}, {0, 1, 0, 0}},
    };
    file.dummy_bones = {
        {2, {4, 5, 6}, {0, 0, 1, 0}},
        {7, {7, 8, 9}, {1, 0, 0, 0}},
    };
    return file;
}

TEST(ZmdFile, version_3_keeps_bones_and_dummies_in_file_order) {
    const auto result = read_zmd(write_zmd(skeleton()));
    ASSERT_TRUE(result) << result.error().full_text();
    EXPECT_EQ(*result, skeleton());
}

TEST(ZmdFile, version_2_dummies_get_the_identity_rotation) {
    const Bytes v2 = write_zmd(skeleton(), {.version = 2});
    const auto result = read_zmd(v2);
    ASSERT_TRUE(result) << result.error().full_text();
    ZmdFile expected = skeleton();
    for (ZmdBone& dummy : expected.dummy_bones) {
        dummy.rotation = {0, 0, 0, 1};
    }
    EXPECT_EQ(*result, expected);

    // Only the digit at index 6 of the magic changes. The two dummies have no rotation on disk, so
    // a version 3 read wants 2 * 16 = 32 bytes that are not there and runs off the end.
    Bytes as_v3 = v2;
    as_v3[6] = '3';
    EXPECT_FALSE(read_zmd(as_v3)) << "version 3 reads 16 more bytes per dummy";
}

TEST(ZmdFile, parent_keeps_its_low_16_bits_and_rotation_is_stored_w_first) {
    // The magic has no terminator, so the bone count follows its seventh byte. Parent 0x10003
    // keeps 0x0003, and the stored 1, 0, 0, 0 is w, x, y, z, which Quat4 holds as x, y, z, w.
    const Bytes bytes = ByteWriter{}
                            .bytes("ZMD0003")
                            .u32(1)
                            .u32(0x10003)
                            .null_terminated("root")
                            .vec3(1, 2, 3)
                            .vec4(1, 0, 0, 0)
                            .u32(0)
                            .take();
    const auto result = read_zmd(bytes);
    ASSERT_TRUE(result) << result.error().full_text();
    ASSERT_EQ(result->bones.size(), 1u);
    EXPECT_EQ(result->bones[0].parent, 3);
    EXPECT_EQ(result->bones[0].position, (Vec3<float>{1, 2, 3}));
    EXPECT_EQ(result->bones[0].rotation, (Quat4<float>{0, 0, 0, 1}));
    EXPECT_TRUE(result->dummy_bones.empty());
}

TEST(ZmdFile, empty_skeleton_has_two_empty_lists) {
    const auto result = read_zmd(write_zmd(ZmdFile{}));
    ASSERT_TRUE(result) << result.error().full_text();
    EXPECT_EQ(*result, ZmdFile{});
}

TEST(ZmdFile, rejects_other_magics) {
    // Covers the version numbers on both sides of 2 and 3, a different format's prefix, and lower
    // case, since the match is case-sensitive.
    for (const char* magic : {"ZMD0001", "ZMD0004", "ZMS0002", "zmd0003"}) {
        const auto result = read_zmd(write_zmd(skeleton(), {.magic = magic}));
        ASSERT_FALSE(result) << magic;
        EXPECT_EQ(result.error().message(), fmt::format("Invalid ZMD magic header: {}", magic));
    }
}

TEST(ZmdFile, every_cut_and_huge_count_fails_with_unexpected_eof) {
    const Bytes whole = write_zmd(skeleton());
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const auto result = read_zmd(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
        ASSERT_FALSE(result) << size << " bytes";
        EXPECT_NE(result.error().as<ReadError>(), nullptr) << result.error().full_text();
    }
    for (std::uint32_t count : {0xFFFFFFFFu, 4u}) {
        // A zero-filled bone takes 4 + 1 + 12 + 16 = 33 bytes (parent, empty name, position,
        // rotation), so 100 zeros hold three bones and a count of 4 runs out in the fourth.
        const auto result = read_zmd(ByteWriter{}.bytes("ZMD0002").u32(count).zeros(100).take());
        ASSERT_FALSE(result) << count;
        EXPECT_NE(result.error().as<ReadError>(), nullptr);
    }
}

} // namespace
