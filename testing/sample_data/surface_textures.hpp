#pragma once

// Small procedural textures for the generated world, so that the ground reads as grass, earth,
// stone and sand, water ripples, and houses show walls and roof tiles: 64 × 64 DXT1 with their
// full mip chains, deterministic.

#include <cstdint>

#include "testing/files/byte_writer.hpp"
#include "testing/sample_data/canvas.hpp"

namespace vosk_testing_sample_data {

enum class Surface : std::uint8_t {
    Grass,
    Earth,
    Stone,
    Sand,
    Walls, // courses of stone blocks
    Roof,  // rows of red tiles
    Wood,  // planks
    Bark,
    Leaves,
    Cloth,
};

[[nodiscard]] vosk_testing_files::Bytes surface_dds(Surface surface);
// The same texture's pixels, before compression.
[[nodiscard]] Canvas surface_canvas(Surface surface);

// Frame `frame` of an animated water surface: ripples that move across its frames.
[[nodiscard]] vosk_testing_files::Bytes water_dds(int frame, int frames);

} // namespace vosk_testing_sample_data
