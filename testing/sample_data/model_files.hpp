#pragma once

// The files the model builder reads at start-up (skeletons, model lists), so that a client starts
// on the generated tree (the textures start-up asks for are in image_files.hpp). The model lists are empty and the
// skeletons have one bone: no generated item or character has a model yet.

#include "testing/sample_data/sample_data.hpp"

namespace vosk_testing_sample_data {

void add_model_files(SampleDataTree& tree);

// A 4 × 4 DXT1 texture of one grey with its mips, as a DDS file (see image_files.hpp).
[[nodiscard]] vosk_testing_files::Bytes grey_dds();

} // namespace vosk_testing_sample_data
