// STB tables in both string modes, then every getter over the grid and just past it; every cell a
// getter gives is UTF-8, a row view answers as the table does, and every cell reads as the plain
// decoder reads the cell's original bytes (the read narrows and cuts cells in place).

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "fuzz/fuzz_target.hpp"
#include "testing/files/stb_writer.hpp"
#include "vosk-file-readers/src/reader.hpp"
#include "vosk-file-readers/src/stb.hpp"

namespace {

// The cells of a table that read, walked again from the data offset over the input's own bytes:
// each must be what the plain decoder makes of its record.
void check_cells_against_plain_decoder(const std::uint8_t* data, std::size_t size,
                                       const vosk_file_readers::StbFile& table, bool wide) {
    using namespace vosk_file_readers;
    std::uint32_t data_offset = 0;
    std::memcpy(&data_offset, data + 4, 4); // the read checked the header
    std::size_t record = data_offset;
    for (std::size_t row = 0; row < table.rows; ++row) {
        for (std::size_t column = 0; column < table.columns; ++column) {
            std::uint16_t length = 0;
            if (record > size || size - record < 2u) {
                std::abort(); // the read accepted a table whose cells are not all in the file
            }
            std::memcpy(&length, data + record, 2);
            const std::string plain = reader::decode_string(ByteView(data + record + 2, length), wide);
            if (table.get(row, column) != plain) {
                std::abort();
            }
            record += 2u + length;
        }
    }
}

} // namespace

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
        check_cells_against_plain_decoder(data, size, *table, wide);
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
        // Wide cells that mix ASCII and Korean units.
        write_stb(StbTable(2, 2)
                      .set(0, 0, utf16le_bytes("Name \xEC\x9D\x98 \xEB\xB6\x80\xED\x83\x81"))
                      .set(0, 1, utf16le_bytes("A\xEC\x9D\x98"))
                      .set(1, 0, utf16le_bytes("\xEC\x9D\x98 A"))
                      .set(1, 1, utf16le_bytes("plain"))),
        write_stb(StbTable(0, 2)),
    };
}
