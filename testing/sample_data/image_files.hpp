#pragma once

// The images the data tree names: the start-up textures (specular sphere map, weapon trail), the
// damage digit strips, the UI's single images and, through `sample_dds`, the per-zone and sky
// images the world tables list. Real files of small sizes: DDS with full mip chains, TGA for the
// minimap arrow. Other generators (zone blocks, UI sheets) use `sample_dds` for the images they
// name, so that the client's log shows no failed image load.

#include <cstdint>

#include "testing/files/dds_writer.hpp"
#include "testing/sample_data/sample_data.hpp"

namespace vosk_testing_sample_data {

// The fixed image paths of the tree.
void add_image_files(SampleDataTree& tree);

// A `side` × `side` DDS of one colour with its full mip chain (DXT1, or DXT5 when the colour is
// not opaque).
[[nodiscard]] vosk_testing_files::Bytes sample_dds(std::uint32_t side, vosk_testing_files::Rgba8 color);

} // namespace vosk_testing_sample_data
