// LTB tables, then every cell of the grid and one past each edge.

#include "fuzz/fuzz_target.hpp"
#include "testing/files/ltb_writer.hpp"
#include "vosk-file-readers/src/ltb.hpp"

// Reads the input as a table and fetches strings by row and column, including positions just
// outside the grid. The strings are discarded.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vosk_file_readers;
    VoskFileReader reader(ByteView(data, size));
    const auto table = LtbFile::read(reader, {});
    if (table) {
        // With 3 rows the index runs from 0 to 3, the last one past the end. The cap of 64 holds a
        // run to 4096 lookups, whatever sizes the input declares.
        for (std::size_t row = 0; row <= table->rows && row < 64; ++row) {
            for (std::size_t column = 0; column <= table->columns && column < 64; ++column) {
                (void)table->get_string(row, column);
            }
        }
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using namespace vosk_testing_files;
    LtbTable table;
    // Only three cells are set, one in each row and column.
    table.set(0, 2, "answer").set(1, 0, "\xED\x95\x9C").set(2, 1, "\xF0\x9F\x98\x80");
    return {write_ltb(table), write_ltb(table, {.odd_trailing_byte = true}), write_ltb(LtbTable{})};
}
