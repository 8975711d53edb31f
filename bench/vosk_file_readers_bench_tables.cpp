// Reading the data and string tables every database is built from, and reading every cell back.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "testing/files/stb_writer.hpp"
#include "testing/files/stl_writer.hpp"
#include "vosk-file-readers/src/stb.hpp"
#include "vosk-file-readers/src/stl.hpp"

namespace {

using vosk_file_readers::StbFile;
using vosk_file_readers::StlFile;
using vosk_file_readers::VoskFileReader;

// 5,000 rows × 80 columns: mostly small numbers, some names and some empty cells, like an item
// table.
const vosk_testing_files::Bytes& item_table() {
    // Built once and kept, because the library may call a benchmark function several times while
    // it settles on an iteration count, and regenerating 400,000 cells each time would be slow.
    static const vosk_testing_files::Bytes bytes = [] {
        vosk_testing_files::StbTable table(5000, 80);
        for (std::size_t row = 0; row < 5000; ++row) {
            table.set_row_name(row, fmt::format("ROW_{}", row));
            for (std::size_t column = 0; column < 80; ++column) {
                // Leaves one cell in seven unset, along diagonals: row 0 skips columns 0, 7, 14
                // and so on, row 1 skips 6, 13, 20. The test comes first, so name columns have
                // gaps too.
                if ((row + column) % 7 == 0) {
                    continue;
                }
                // Columns 1, 11, 21 up to 71 hold text, eight of the 80. Row 12, column 1 becomes
                // ITEM_NAME_00012_01.
                if (column % 10 == 1) {
                    table.set(row, column, fmt::format("ITEM_NAME_{:05}_{:02}", row, column));
                } else {
                    // Values run from -100 to 3899; row 100, column 50 gives 5000 % 4000 - 100 =
                    // 900. The cast must come before the subtraction, because the product is
                    // unsigned and 0 - 100 would wrap to a huge number.
                    table.set_int(row, column, static_cast<std::int64_t>(row * column % 4000) - 100);
                }
            }
        }
        return vosk_testing_files::write_stb(table);
    }();
    return bytes;
}

void stb_read_and_every_cell(benchmark::State& state) {
    const auto& bytes = item_table();
    for (auto _ : state) {
        VoskFileReader reader(bytes);
        const auto table = StbFile::read(reader, {});
        std::int64_t sum = 0;
        for (std::size_t row = 0; row < table->rows; ++row) {
            for (std::size_t column = 0; column < table->columns; ++column) {
                // Each cell is fetched both as a number and as text, so the time covers both
                // accessors. Adding the results up gives DoNotOptimize one value that depends on
                // all the reads, which keeps them from being dropped.
                sum += table->get_int(row, column) + static_cast<std::int64_t>(table->get(row, column).size());
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(stb_read_and_every_cell)->Unit(benchmark::kMillisecond);

// 20,000 item-string keys with text and comment in four languages.
const vosk_testing_files::Bytes& string_table() {
    static const vosk_testing_files::Bytes bytes = [] {
        vosk_testing_files::StlTable table{.kind = "ITST01"};
        for (std::size_t i = 0; i < 20000; ++i) {
            // The returned entry index ties the key to its texts: the same index is used for all
            // four languages below.
            const std::size_t entry = table.add_key(fmt::format("ITEM_{:06}", i));
            for (std::size_t language = 0; language < 4; ++language) {
                table.set(language, entry,
                          {fmt::format("Item {} in language {}", i, language),
                           fmt::format("A longer description of item {} for language {}.", i, language)});
            }
        }
        return vosk_testing_files::write_stl(table);
    }();
    return bytes;
}

void stl_read_one_language_and_every_entry(benchmark::State& state) {
    const auto& bytes = string_table();
    // Four languages are in the file but only index 1 is requested. The lookup in the loop uses
    // the same 1, so the two must be changed together.
    const vosk_file_readers::StlReadOptions options{.language_filter = std::vector<std::size_t>{1}};
    for (auto _ : state) {
        VoskFileReader reader(bytes);
        const auto table = StlFile::read(reader, options);
        std::size_t total = 0;
        for (const auto& key : table->keys()) {
            // The lookup result is dereferenced without a check because the key comes from the
            // table's own key list.
            const auto entry = table->get_item_entry(1, *table->lookup_key(key));
            total += entry->first.size() + entry->second.size();
        }
        benchmark::DoNotOptimize(total);
    }
    // Counts the whole file, including the three languages that were filtered out, so the rate is
    // per byte of file and not per byte of text kept.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(stl_read_one_language_and_every_entry)->Unit(benchmark::kMillisecond);

} // namespace
