// STB tables in both string modes, then every getter over the grid and just past it; every cell a
// getter gives is UTF-8, and a row view answers as the table does.

#include <cstdlib>
#include <iterator>

#include "fuzz/fuzz_target.hpp"
#include "testing/files/stb_writer.hpp"
#include "vosk-file-readers/src/stb.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vosk_file_readers;
    for (const bool wide : {false, true}) {
        VoskFileReader reader(ByteView(data, size));
        const auto table = StbFile::read(reader, {.wide_strings = wide, .index_row_names = true});
        if (!table) {
            continue;
        }
        for (std::size_t row = 0; row <= table->rows && row < 64; ++row) {
            const StbRow cells = table->row(row);
            for (std::size_t column = 0; column <= table->columns && column < 64; ++column) {
                // The getters trust that `read` checked every cell.
                const std::string_view text = table->get(row, column);
                if (!is_valid_utf8(ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))) {
                    std::abort();
                }
                // A row view gives the table's own answers.
                if (cells.get(column) != text || cells.try_get_int(column) != table->try_get_int(row, column)) {
                    std::abort();
                }
            }
        }
        for (const auto& name : table->row_names) {
            (void)table->lookup_row_name(name);
        }
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using namespace vosk_testing_files;
    StbTable table(3, 4);
    table.set_row_name(0, "ROW").set_column_name(1, "COL").set(0, 0, "12").set(1, 3, "\xC7\xD1").set(2, 1, "-7");
    // Runs of empty cells and short and long texts far from the end of the file, where the reader
    // takes its fastest path.
    StbTable mixed(24, 9);
    const char* const texts[] = {"5", "", "", "-40", "", "", "", "", "abcdefgh", "", "\xC7\xD1", "", "", "", "x"};
    for (std::size_t i = 0; i < 24 * 9; ++i) {
        mixed.set(i / 9, i % 9, texts[(i * 5 + i / 7) % std::size(texts)]);
    }
    return {
        write_stb(table),
        write_stb(mixed),
        write_stb(table, {.version = '0'}),
        write_stb(table, {.wide_strings = true}),
        write_stb(StbTable(0, 2)),
    };
}
