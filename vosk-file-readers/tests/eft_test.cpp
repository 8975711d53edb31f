/*
 * Checks EftFile against fixtures that hold raw stored values: flags as integers, paths as plain
 * text, and fields the parsed result does not have. write_eft turns a fixture into bytes, read_eft
 * parses them, and the outcome is compared with values written out by hand, because the two sides
 * differ in type and content. Cut files, oversized lengths and oversized counts have to end in the
 * end-of-file error.
 */
#include "vosk-file-readers/src/eft.hpp"

#include <gtest/gtest.h>

#include "testing/files/eft_writer.hpp"

namespace {

using vosk_file_readers::EftFile;
using vosk_file_readers::EftMesh;
using vosk_file_readers::EftParticle;
using vosk_file_readers::VfsPathBuf;
using vosk_file_readers::VoskFileReader;
using vosk_testing_files::Bytes;
using vosk_testing_files::ByteWriter;
using vosk_testing_files::EftFixture;
using vosk_testing_files::EftFixtureMesh;
using vosk_testing_files::EftFixtureParticle;
using vosk_testing_files::write_eft;

vosk_core::Result<EftFile> read_eft(const Bytes& bytes) {
    VoskFileReader reader(bytes);
    return EftFile::read(reader, {});
}

EftFixture sample_eft_fixture() {
    EftFixture fixture;
    fixture.sound_flag = 1;
    fixture.sound_file = "3ddata\\sound\\hit.wav";
    fixture.sound_parameter = 77;
    // None of the expected fields carries 0xAB, so taking a reserved byte for data would break the
    // comparison.
    fixture.reserved_fill = 0xAB;

    EftFixtureParticle particle;
    particle.second_name = "abc"; // 4 + 3 + 4 bytes, then the particle path
    particle.particle_file = "3ddata\\effect\\spark.ptl";
    // A non-zero first value enables the animation path; the rest is repeat count, position,
    // rotation angles and start delay. The mesh below has 0 here, so its path is stored but has to
    // come back as none.
    particle.placement = {1, "3ddata\\motion\\fly.zmo", 3, {1, 2, 3}, {0.5f, 0, -1}, 250};
    particle.trailing_flag = 5;
    fixture.particles.push_back(particle);

    EftFixtureMesh mesh;
    mesh.mesh_file = "m.zms";
    mesh.mesh_animation_file = "vertex.zmo";
    mesh.mesh_texture_file = "t.dds";
    mesh.switches = {1, 0, 2, 0, 1};
    mesh.src_blend_factor = 5;
    // Blend values are expected back unchanged, even this one, so reading does not restrict their
    // range.
    mesh.dst_blend_factor = 0xFFFFFFFF;
    mesh.blend_op = 9;
    mesh.placement = {0, "whole.zmo", 2, {-4, 5, 6}, {1, 1, 1}, 1000};
    mesh.mesh_animation_repeat_count = 4;
    fixture.meshes.push_back(mesh);
    return fixture;
}

TEST(EftFile, reads_particles_meshes_and_sound_as_stored) {
    auto file = read_eft(write_eft(sample_eft_fixture()));
    ASSERT_TRUE(file) << file.error().full_text();

    EftParticle particle;
    // The fixture stores lower case and backslashes; the parsed path is in normalised form, upper
    // case with forward slashes.
    particle.particle_file = VfsPathBuf("3DDATA/EFFECT/SPARK.PTL");
    particle.animation_file = VfsPathBuf("3DDATA/MOTION/FLY.ZMO");
    particle.animation_repeat_count = 3;
    particle.position = {1, 2, 3};
    particle.rotation_angles = {0.5f, 0, -1};
    particle.start_delay = 250;
    particle.trailing_flag = true;

    EftMesh mesh;
    mesh.mesh_file = VfsPathBuf("M.ZMS");
    mesh.mesh_animation_file = VfsPathBuf("VERTEX.ZMO"); // no flag precedes it
    mesh.mesh_texture_file = VfsPathBuf("T.DDS");
    // Of the five stored switches 1, 0, 2, 0, 1, the three non-zero ones are the fields set to
    // true here.
    mesh.alpha_enabled = true;
    mesh.alpha_test = true; // stored as 2
    mesh.z_write_enabled = true;
    mesh.src_blend_factor = 5;
    mesh.dst_blend_factor = 0xFFFFFFFF;
    mesh.blend_op = 9;
    mesh.animation_repeat_count = 2; // the animation path is none: its flag is 0
    mesh.position = {-4, 5, 6};
    mesh.rotation_angles = {1, 1, 1};
    mesh.start_delay = 1000;
    mesh.mesh_animation_repeat_count = 4;

    EftFile expected;
    expected.particles = {particle};
    expected.meshes = {mesh};
    expected.sound_file = VfsPathBuf("3DDATA/SOUND/HIT.WAV");
    expected.sound_parameter = 77;
    EXPECT_EQ(*file, expected);
}

TEST(EftFile, optional_paths_follow_flag_and_text) {
    struct Case {
        std::uint32_t flag;
        std::string path;
        std::optional<std::string> expected;
    };
    // A path counts only when its flag is non-zero and its text, trimmed and without regard to
    // case, is neither empty nor NULL. So flag 1 with " null " gives none, and flag 7 works just
    // as 1 would.
    const std::vector<Case> cases = {
        {1, "NULL", std::nullopt}, {1, "null", std::nullopt},     {1, " null ", std::nullopt},
        {1, "", std::nullopt},     {0, "real.wav", std::nullopt}, {7, "sound\\real.wav", "SOUND/REAL.WAV"},
    };
    for (const auto& c : cases) {
        EftFixture fixture;
        fixture.sound_flag = c.flag;
        fixture.sound_file = c.path;
        fixture.sound_parameter = 0x12345678;
        EftFixtureParticle particle;
        particle.placement.animation_flag = c.flag;
        // The same flag and text go into the particle, so both optional paths are held to one
        // rule.
        particle.placement.animation_file = c.path;
        fixture.particles.push_back(particle);

        auto file = read_eft(write_eft(fixture));
        ASSERT_TRUE(file) << c.path << ": " << file.error().full_text();
        const auto expected = c.expected ? std::optional<VfsPathBuf>(VfsPathBuf(*c.expected)) : std::nullopt;
        EXPECT_EQ(file->sound_file, expected) << c.flag << " " << c.path;
        EXPECT_EQ(file->particles.at(0).animation_file, expected) << c.flag << " " << c.path;
        EXPECT_EQ(file->sound_parameter, 0x12345678u) << "the sound path's bytes are consumed either way";
    }
}

TEST(EftFile, empty_effect_still_needs_its_mesh_count) {
    const Bytes bytes = write_eft(EftFixture{});
    auto file = read_eft(bytes);
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, EftFile{});

    // The final four bytes are the mesh count. Even a count of 0 has to be present, so its absence
    // is an error and not an empty list.
    auto cut = read_eft(Bytes(bytes.begin(), bytes.end() - 4));
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error().full_text(), "Unexpected end of file");
}

TEST(EftFile, every_cut_of_the_file_fails_with_unexpected_end) {
    const Bytes bytes = write_eft(sample_eft_fixture());
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        auto file = read_eft(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)));
        ASSERT_FALSE(file) << "cut at " << size;
        EXPECT_EQ(file.error().full_text(), "Unexpected end of file");
    }
}

TEST(EftFile, lengths_and_counts_beyond_the_data_fail) {
    // 0xFFFFFFFF is tried as a text length and as the particle count, and 0x10000000 as the mesh
    // count. In the last case 0xFFFFFFFC plus 4 is 0 in 32 bits, so a wrapped sum would look as if
    // it were in range.
    const std::vector<Bytes> cases = {
        ByteWriter{}.u32(0xFFFFFFFF).u32(0).take(),
        ByteWriter{}.u32(0).u32(0).u32(0).u32(0).u32(0xFFFFFFFF).zeros(200).take(),
        ByteWriter{}.u32(0).u32(0).u32(0).u32(0).u32(0).u32(0x10000000).zeros(200).take(),
        ByteWriter{}.u32(0).u32(0).u32(0).u32(0).u32(1).u32(0).u32(0xFFFFFFFC).zeros(100).take(),
    };
    for (const auto& bytes : cases) {
        auto file = read_eft(bytes);
        ASSERT_FALSE(file);
        EXPECT_EQ(file.error().full_text(), "Unexpected end of file");
    }
}

} // namespace
