#include "testing/sample_data/event_files.hpp"

#include "testing/files/ltb_writer.hpp"
#include "testing/files/stb_writer.hpp"
#include "testing/files/zsc_writer.hpp"

namespace vosk_testing_sample_data {

void add_event_files(SampleDataTree& tree) {
    vosk_testing_files::LtbTable language;
    language.rows = 2;
    language.columns = 2;
    language.set(0, 0, "EVENT_GREETING").set(0, 1, "Welcome, traveller.");
    language.set(1, 0, "EVENT_FAREWELL").set(1, 1, "Safe roads.");
    tree.files["3DDATA/EVENT/ULNGTB_CON.LTB"] = vosk_testing_files::write_ltb(language);

    // Empty model lists: no zone of the generated tree places event objects or decorations yet.
    tree.files["3DDATA/SPECIAL/EVENT_OBJECT.ZSC"] = vosk_testing_files::write_zsc({});
    tree.files["3DDATA/SPECIAL/LIST_DECO_SPECIAL.ZSC"] = vosk_testing_files::write_zsc({});

    vosk_testing_files::StbTable morph;
    morph.rows = 1;
    morph.columns = 2;
    morph.column_names = {"", "NAME", "MOTION"};
    morph.row_names = {"0"};
    tree.files["3DDATA/STB/LIST_MORPH_OBJECT.STB"] = vosk_testing_files::write_stb(morph);
}

} // namespace vosk_testing_sample_data
