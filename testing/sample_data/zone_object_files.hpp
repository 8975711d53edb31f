#pragma once

// The objects of the generated zone 1 and the effects the data names: the event-object and special
// decoration model lists, zone 1's construction and decoration model lists with their light maps,
// block (31, 32)'s warp gate, buildings (one with a turning part and a lamp lit at night), trees,
// an animated flag from the animated-object table, a fire effect and a looping sound, and one EFT
// file (a spark particle system and a ring mesh) for every row of the effect file table.

#include "testing/sample_data/sample_data.hpp"

namespace vosk_testing_sample_data {

// Needs the tables of `add_data_tables` and `add_world_tables` and the zone files of
// `add_zone_terrain_files`.
void add_zone_object_files(SampleDataTree& tree);

} // namespace vosk_testing_sample_data
