#pragma once

// The table generators of the sample data tree, one per group of databases.

#include "testing/sample_data/sample_data.hpp"

namespace vosk_testing_sample_data {

// Every STB and STL table that the game databases read.
void add_data_tables(SampleDataTree& tree, SampleSize size);

} // namespace vosk_testing_sample_data
