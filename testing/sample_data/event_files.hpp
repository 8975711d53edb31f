#pragma once

// The whole files start-up keeps as they are: the event language table, the event-object and
// special-decoration model lists and the morph-object table.

#include "testing/sample_data/sample_data.hpp"

namespace vosk_testing_sample_data {

void add_event_files(SampleDataTree& tree);

} // namespace vosk_testing_sample_data
