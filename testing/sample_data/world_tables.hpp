#pragma once

// The table generators for NPCs, zones, skies, quests, job classes, warp gates, AI files and
// drops, with the model list, zone, block, quest trigger and AI files they name.

#include "testing/sample_data/sample_data.hpp"

namespace vosk_testing_sample_data {

// Name keys refer to the string tables that `add_data_tables` writes.
void add_world_tables(SampleDataTree& tree, SampleSize size);

} // namespace vosk_testing_sample_data
