#pragma once

// EFT fixtures described as the file holds them: raw path texts and flags, so that tests can
// write what the reader must reject or turn into none.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "testing/files/byte_writer.hpp"

namespace vosk_testing_files {

struct EftFixturePlacement {
    std::uint32_t animation_flag = 0;
    std::string animation_file;
    std::uint32_t animation_repeat_count = 0;
    std::array<float, 3> position{};
    std::array<float, 3> rotation_angles{};
    std::uint32_t start_delay = 0;
};

struct EftFixtureParticle {
    std::string name = "particle";
    std::string second_name = "second";
    std::string particle_file;
    EftFixturePlacement placement;
    std::uint32_t trailing_flag = 0;
};

struct EftFixtureMesh {
    std::string name = "mesh";
    std::string second_name = "second";
    std::string mesh_file;
    std::string mesh_animation_file;
    std::string mesh_texture_file;
    // alpha enabled, two sided, alpha test, z test, z write.
    std::array<std::uint32_t, 5> switches{};
    std::uint32_t src_blend_factor = 0;
    std::uint32_t dst_blend_factor = 0;
    std::uint32_t blend_op = 0;
    EftFixturePlacement placement;
    std::uint32_t mesh_animation_repeat_count = 0;
    std::uint32_t trailing_flag = 0;
};

struct EftFixture {
    std::string name = "effect";
    std::uint32_t sound_flag = 0;
    std::string sound_file;
    std::uint32_t sound_parameter = 0;
    std::vector<EftFixtureParticle> particles;
    std::vector<EftFixtureMesh> meshes;
    // The reserved and skipped bytes are filled with this value.
    std::uint8_t reserved_fill = 0;
};

[[nodiscard]] Bytes write_eft(const EftFixture& fixture);

} // namespace vosk_testing_files
