#include "testing/sample_data/tables.hpp"

namespace vosk_testing_sample_data {

void add_data_tables(SampleDataTree&, SampleSize) {}

} // namespace vosk_testing_sample_data
