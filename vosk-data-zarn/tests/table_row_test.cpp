#include "vosk-data-zarn/src/table_row.hpp"

#include <gtest/gtest.h>

#include "testing/files/stb_writer.hpp"

namespace {

using vosk_data_zarn::TableRow;
using vosk_file_readers::StbFile;
using vosk_testing_files::StbTable;

// The row view must give exactly the table getter's text for every cell, including cells the read
// decoded (EUC-KR bytes, text cut at a NUL), empty cells and positions outside the table.
TEST(TableRow, gives_the_table_getters_text_for_every_cell_and_position) {
    StbTable source(4, 5);
    source.set(0, 0, "12").set(0, 1, "plain text").set(0, 4, "-7");
    source.set(1, 2, "\xB0\xA1\xB3\xAA");                         // EUC-KR, decoded when read
    source.set(2, 0, std::string("cut\0here", 8)).set(2, 4, "x"); // ends at the NUL
    source.set(3, 3, "\xC3\xA9t\xC3\xA9");                        // UTF-8 as it stands
    for (const bool wide : {false, true}) {
        vosk_testing_files::StbWriteOptions options;
        options.wide_strings = wide;
        if (wide) {
            source.set(1, 2, "\xEA\xB0\x80"); // wide tables hold UTF-8 text
        }
        const auto table = StbFile::read_owned(vosk_testing_files::write_stb(source, options), {.wide_strings = wide});
        ASSERT_TRUE(table) << table.error().full_text();
        for (std::size_t row = 0; row <= table->rows + 1; ++row) {
            const TableRow view(*table, row);
            for (std::size_t column = 0; column <= table->columns + 1; ++column) {
                EXPECT_EQ(view.get(column), table->get(row, column))
                    << "row " << row << ", column " << column << (wide ? ", wide" : "");
            }
        }
        EXPECT_EQ(TableRow(*table, 1).get(2), wide ? "\xEA\xB0\x80" : "\xEA\xB0\x80\xEB\x82\x98");
    }
}

TEST(TableRow, an_empty_or_inconsistent_table_has_no_cells) {
    const StbFile empty;
    EXPECT_EQ(TableRow(empty, 0).get(0), "");
    StbFile short_cells;
    short_cells.rows = 2;
    short_cells.columns = 3;
    short_cells.cells.resize(4, 0); // fewer entries than rows × columns
    short_cells.cell_data = {1, 0, 'a'};
    EXPECT_EQ(TableRow(short_cells, 0).get(0), "a");
    EXPECT_EQ(TableRow(short_cells, 1).get(0), "") << "the second row is not all there";
    short_cells.cells[1] = 2; // a record whose length runs past the data
    EXPECT_EQ(TableRow(short_cells, 0).get(1), "");
}

} // namespace
