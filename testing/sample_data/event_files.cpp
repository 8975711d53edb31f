#include "testing/sample_data/event_files.hpp"

#include "testing/files/ltb_writer.hpp"

namespace vosk_testing_sample_data {

void add_event_files(SampleDataTree& tree) {
    vosk_testing_files::LtbTable language;
    language.rows = 2;
    language.columns = 2;
    language.set(0, 0, "EVENT_GREETING").set(0, 1, "Welcome, traveller.");
    language.set(1, 0, "EVENT_FAREWELL").set(1, 1, "Safe roads.");
    tree.files["3DDATA/EVENT/ULNGTB_CON.LTB"] = vosk_testing_files::write_ltb(language);
    // The event-object and special decoration model lists and the animated-object table come with
    // the zone objects (zone_object_files.hpp).
}

} // namespace vosk_testing_sample_data
