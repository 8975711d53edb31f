/*
 * Checks ZmsFile::read over mesh versions 5 to 8, which fall into two groups: 5 and 6 store wide
 * integers and scaled positions, while 7 and 8 are packed. Tests encode a mesh with write_zms,
 * read it back through read_zms and compare it with the mesh adjusted for what that version
 * changes or leaves out. Bone indices need such an adjustment in every version, since the file
 * stores slots into its own bone list and the reader returns the bones they name. The rest covers
 * bad headers, counts that are too large and cut files.
 */
#include "vosk-file-readers/src/zms.hpp"

#include <cstring>

#include <gtest/gtest.h>

#include "testing/files/zms_writer.hpp"
#include "vosk-file-readers/tests/reader_test_support.hpp"

namespace {

using vosk_file_readers::ReadError;
using vosk_file_readers::VoskFileReader;
using vosk_file_readers::ZmsFile;
using vosk_file_readers::ZmsFormatFlags;
using vosk_file_readers::ZmsReadError;
using vosk_file_readers_test::error_text;
using vosk_testing_files::Bytes;
using vosk_testing_files::write_zms;
using vosk_testing_files::ZmsWriteOptions;

vosk_core::Result<ZmsFile> read_zms(const Bytes& bytes) {
    VoskFileReader reader(bytes);
    return ZmsFile::read(reader, {});
}

// Two vertices with every attribute; bone indices are slots into the bone list [5, 9, 2].
ZmsFile full_mesh() {
    ZmsFile mesh;
    mesh.format.bits = ZmsFormatFlags::ALL;
    // The first position is chosen so that division by 100 in the older versions gives easy
    // values: 250 becomes 2.5 and -100 becomes -1.
    mesh.position = {{250.0f, -100.0f, 0.0f}, {1.0f, 2.0f, 3.0f}};
    mesh.normal = {{0, 0, 1}, {0, 1, 0}};
    mesh.color = {{1, 0.5f, 0.25f, 1}, {0, 0, 0, 1}};
    mesh.bone_weights = {{1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}};
    mesh.bone_indices = {{2, 0, 1, 0}, {1, 1, 2, 2}};
    mesh.tangent = {{1, 0, 0}, {0, 0, 1}};
    mesh.uv1 = {{0, 0}, {1, 1}};
    mesh.uv2 = {{0.5f, 0.5f}, {0.25f, 0.75f}};
    mesh.uv3 = {{2, 3}, {4, 5}};
    mesh.uv4 = {{6, 7}, {8, 9}};
    // Six indices make two triangles, matching the two materials with one face each below.
    mesh.indices = {0, 1, 1, 1, 0, 0};
    mesh.material_num_faces = {1, 1};
    mesh.extra_indices = {7, 8, 9};
    return mesh;
}

const std::vector<std::uint16_t> bone_list = {5, 9, 2};

// Takes the mesh by value so the caller's copy keeps its slots. Every index must be below the size
// of bone_list, because operator[] does not check it.
ZmsFile translated(ZmsFile mesh) {
    for (auto& indices : mesh.bone_indices) {
        for (auto& index : indices) {
            index = bone_list[index];
        }
    }
    return mesh;
}

TEST(ZmsFile, packed_versions_keep_values_and_translate_bone_slots) {
    for (int version : {7, 8}) {
        const auto result = read_zms(write_zms(full_mesh(), {.version = version, .bones = bone_list}));
        ASSERT_TRUE(result) << version << ": " << result.error().full_text();
        EXPECT_EQ(*result, translated(full_mesh())) << version;
        // Slots 2, 0, 1, 0 look up 2, 5, 9, 5 in the list [5, 9, 2]. Spelling out one vertex
        // guards against an error shared by the reader and translated().
        EXPECT_EQ(result->bone_indices[0], (std::array<std::uint16_t, 4>{2, 5, 9, 5}));
    }
}

TEST(ZmsFile, older_versions_divide_positions_by_100_and_have_no_extra_indices) {
    for (int version : {5, 6}) {
        const auto result = read_zms(write_zms(full_mesh(), {.version = version, .bones = bone_list}));
        ASSERT_TRUE(result) << version << ": " << result.error().full_text();
        ZmsFile expected = translated(full_mesh());
        expected.position = {{2.5f, -1.0f, 0.0f}, {0.01f, 0.02f, 0.03f}};
        // Versions 5 and 6 do not return the extra indices, and version 5 also lacks the face
        // counts per material, so the expected mesh must drop them.
        expected.extra_indices.clear();
        if (version == 5) {
            expected.material_num_faces.clear();
        }
        EXPECT_EQ(*result, expected) << version;
    }
}

TEST(ZmsFile, older_versions_keep_the_low_16_bits_of_wide_indices) {
    ZmsFile mesh;
    mesh.format.bits = ZmsFormatFlags::BONE_WEIGHT | ZmsFormatFlags::BONE_INDEX;
    mesh.bone_weights = {{1, 0, 0, 0}};
    mesh.bone_indices = {{0, 0, 0, 0}};
    mesh.indices = {4464, 0, 1};
    mesh.material_num_faces = {4464};
    // high_bits sets bit 16 in the stored 32-bit values: 0x10000 + 4464 = 70000, and the low 16
    // bits give 4464 again. Index 4464 is accepted although the mesh has one vertex, so the reader
    // does not compare indices with the vertex count.
    const auto result = read_zms(write_zms(mesh, {.version = 6, .bones = {4464}, .high_bits = 0x10000}));
    ASSERT_TRUE(result) << result.error().full_text();
    EXPECT_EQ(result->indices, (std::vector<std::uint16_t>{4464, 0, 1})) << "70000 is stored as 4464";
    EXPECT_EQ(result->material_num_faces, (std::vector<std::uint16_t>{4464}));
    EXPECT_EQ(result->bone_indices[0], (std::array<std::uint16_t, 4>{4464, 4464, 4464, 4464}));
}

TEST(ZmsFile, bone_slot_must_be_below_the_bone_count) {
    for (int version : {5, 7}) {
        ZmsFile mesh;
        mesh.format.bits = ZmsFormatFlags::BONE_WEIGHT | ZmsFormatFlags::BONE_INDEX;
        mesh.bone_weights = {{1, 0, 0, 0}};
        mesh.bone_indices = {{2, 0, 0, 0}};
        EXPECT_TRUE(read_zms(write_zms(mesh, {.version = version, .bones = bone_list}))) << "b - 1 is the largest slot";

        // With three bones the valid slots are 0 to 2. The bad slot 3 sits in the last of the four
        // places, so a check of the first place alone would miss it.
        mesh.bone_indices = {{0, 0, 0, 3}};
        const auto result = read_zms(write_zms(mesh, {.version = version, .bones = bone_list}));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message(), "Invalid bone index");
        ASSERT_NE(result.error().find<ZmsReadError>(), nullptr);
        EXPECT_EQ(*result.error().find<ZmsReadError>(), ZmsReadError::InvalidBoneIndex);
    }
}

TEST(ZmsFile, one_bone_flag_alone_reads_no_bone_block) {
    ZmsFile mesh;
    // BONE_WEIGHT is set without BONE_INDEX. If the reader expected weights here, it would take
    // the tangent bytes for them and the comparison would fail.
    mesh.format.bits = ZmsFormatFlags::COLOR | ZmsFormatFlags::BONE_WEIGHT | ZmsFormatFlags::TANGENT;
    mesh.color = {{1, 2, 3, 4}};
    mesh.tangent = {{5, 6, 7}};
    for (int version : {6, 7}) {
        const auto result = read_zms(write_zms(mesh, {.version = version}));
        ASSERT_TRUE(result) << result.error().full_text();
        EXPECT_EQ(*result, mesh) << "the tangents follow the colours directly";
    }
}

TEST(ZmsFile, format_zero_without_vertices_reads_only_the_lists) {
    ZmsFile mesh;
    // Indices and face counts do not depend on the format bits, so they load even when there are
    // no vertices.
    mesh.indices = {0, 1, 2};
    mesh.material_num_faces = {1};
    for (int version : {6, 8}) {
        const auto result = read_zms(write_zms(mesh, {.version = version}));
        ASSERT_TRUE(result) << result.error().full_text();
        EXPECT_EQ(*result, mesh);
    }
}

TEST(ZmsFile, packed_material_and_extra_counts_are_unsigned) {
    ZmsFile mesh;
    // 0x8001 is 32769. Read as a signed 16-bit number it would be -32767, and 0x8000 would be
    // -32768, so either list would be lost.
    mesh.material_num_faces.assign(0x8001, 3);
    mesh.extra_indices.assign(0x8000, 4);
    const auto result = read_zms(write_zms(mesh, {.version = 7}));
    ASSERT_TRUE(result) << result.error().full_text();
    EXPECT_EQ(result->material_num_faces.size(), 0x8001u);
    EXPECT_EQ(result->extra_indices.size(), 0x8000u);
}

TEST(ZmsFile, version_8_trailer_is_optional) {
    EXPECT_TRUE(read_zms(write_zms(full_mesh(), {.version = 8, .bones = bone_list, .version8_trailer = false})));
}

TEST(ZmsFile, rejects_bad_header_fields) {
    struct Case {
        ZmsWriteOptions options;
        const char* message;
    };
    const Case cases[] = {
        {{.magic = "ZMS0009"}, "Invalid ZMS magic header: ZMS0009"},
        {{.magic = "ZMS00080"}, "Invalid ZMS magic header: ZMS00080"},
        {{.magic = "ZMS000"}, "Invalid ZMS magic header: ZMS000"},
        {{.format_bits = 0x0003}, "Invalid ZMS format bits: 3"},
        {{.format_bits = 0x0800}, "Invalid ZMS format bits: 800"},
        {{.format_bits = 0xFFFFFFFF}, "Invalid ZMS format bits: FFFFFFFF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error_text(read_zms(write_zms(ZmsFile{}, c.options))), c.message);
    }
    // Seven correct characters without a terminator: the string read reaches the end of the data
    // before the magic can be compared.
    const Bytes no_nul = {'Z', 'M', 'S', '0', '0', '0', '8'};
    EXPECT_EQ(error_text(read_zms(no_nul)), "Unexpected end of file");
}

TEST(ZmsFile, every_cut_fails_with_unexpected_eof) {
    for (int version : {5, 6, 7, 8}) {
        const Bytes whole = write_zms(full_mesh(), {.version = version, .bones = bone_list});
        // The last two bytes of version 8 are the optional trailer. A file without them is valid,
        // so the loop stops before that length; for other versions every shorter length must fail.
        const std::size_t optional_tail = version == 8 ? 2 : 0;
        for (std::size_t size = 0; size + optional_tail < whole.size(); ++size) {
            const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
            const auto result = read_zms(cut);
            ASSERT_FALSE(result) << "version " << version << ", " << size << " bytes";
            EXPECT_NE(result.error().as<ReadError>(), nullptr) << result.error().full_text();
        }
    }
}

TEST(ZmsFile, huge_counts_fail_without_allocating) {
    ZmsFile mesh;
    mesh.format.bits = ZmsFormatFlags::POSITION;
    Bytes bytes = write_zms(mesh, {.version = 6});
    // Vertex count after magic (8), format (4), vectors (24), bone count (4).
    const std::uint32_t huge = 0xFFFFFFFF;
    // Magic 8 + format 4 + vectors 24 + bone count 4 puts the vertex count at offset 40. The
    // POSITION flag makes the reader want data for those vertices.
    std::memcpy(bytes.data() + 40, &huge, 4);
    EXPECT_EQ(error_text(read_zms(bytes)), "Unexpected end of file");
    // The bone count at offset 36 comes before the vertex count, so it is now the first to fail,
    // even though the vertex count is still huge.
    std::memcpy(bytes.data() + 36, &huge, 4);
    EXPECT_EQ(error_text(read_zms(bytes)), "Unexpected end of file") << "bone count";
}

} // namespace
