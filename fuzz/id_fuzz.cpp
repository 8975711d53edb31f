// ID name lists: any bytes give a list, never an error.

#include <cstdlib>

#include "fuzz/fuzz_target.hpp"
#include "testing/files/id_writer.hpp"
#include "vosk-file-readers/src/id.hpp"

// Reads the input as an ID name list and aborts if the reader returns an error, because malformed
// text must still give a list.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vosk_file_readers;
    VoskFileReader reader(ByteView(data, size));
    if (!IdFile::read(reader, {})) {
        std::abort();
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    vosk_file_readers::IdFile file;
    // Covers a negative ID and a name outside ASCII.
    file.ids = {{"UI_OK", 1}, {"UI_CANCEL", -2}, {"\xED\x95\x9C", 300}};
    // The same list is written with the default layout and with bare newlines plus trailing text.
    return {vosk_testing_files::write_id(file),
            vosk_testing_files::write_id(file, {.line_ending = "\n", .trailer = "X 1"})};
}
