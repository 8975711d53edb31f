#pragma once

// The files of the models the generated rows name: the character, NPC and vehicle skeletons, the
// model lists of every character part, weapon, vehicle part, NPC part and field item, their boxy
// meshes (skinned to the bones they follow) and textures, and motions of the figure's limbs, so that
// every model of the generated data spawns and animates.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "testing/files/byte_writer.hpp"
#include "testing/sample_data/sample_data.hpp"

namespace vosk_testing_sample_data {

void add_model_files(SampleDataTree& tree, SampleSize size);

// A 4 × 4 DXT1 texture of one grey with its mips, as a DDS file (see image_files.hpp).
[[nodiscard]] vosk_testing_files::Bytes grey_dds();

// One unskinned box of the given half extents (metres, Z up) standing on the origin, with light-map
// coordinates, as a ZMS file.
[[nodiscard]] vosk_testing_files::Bytes standing_box_mesh(float half_x, float half_y, float height);
// Bones of the character and NPC skeletons: a figure whose arms hang from its shoulders.
inline constexpr std::size_t sample_skeleton_bones = 17;

// A 30-frame, 30 fps motion of the sample skeleton: a stride, the legs swinging about their x axis
// against each other and the arms against the legs, `phase` choosing how far; the root keeps its
// rest position; `frame_events` as given.
[[nodiscard]] vosk_testing_files::Bytes sample_skeleton_motion(std::size_t phase,
                                                               std::vector<std::uint16_t> frame_events);

// The character-select motion: the figure raises one arm and waves.
[[nodiscard]] vosk_testing_files::Bytes sample_wave_motion();

} // namespace vosk_testing_sample_data
