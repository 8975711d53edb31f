#include "vosk-file-readers/src/stb.hpp"

#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "testing/files/memory_device.hpp"
#include "testing/files/stb_writer.hpp"
#include "vosk-file-readers/src/text_encoding.hpp"
#include "vosk-file-readers/src/vfs.hpp"
#include "vosk-file-readers/tests/reader_test_support.hpp"

namespace vosk_file_readers {

// Hand-made tables: the entries of a table `read` did not make, which the getters must survive as
// far as the table promises (sizes that disagree with the entries, a decoded record past the data).
struct StbFileTestAccess {
    static StbCells& cells(StbFile& t) { return t.cells_; }
    static const StbCells& cells(const StbFile& t) { return t.cells_; }
    static std::vector<std::uint8_t>& data(StbFile& t) { return t.cell_data_; }
    static const std::vector<std::uint8_t>& data(const StbFile& t) { return t.cell_data_; }
};

} // namespace vosk_file_readers

namespace {

using vosk_file_readers::StbFile;
using vosk_file_readers::StbFileTestAccess;
using vosk_file_readers::StbReadOptions;
using vosk_file_readers::StbRow;
using vosk_file_readers::VoskFileReader;
using vosk_file_readers_test::error_text;
using vosk_testing_files::Bytes;
using vosk_testing_files::StbTable;
using vosk_testing_files::StbWriteOptions;
using vosk_testing_files::write_stb;

vosk_core::Result<StbFile> read_stb(const Bytes& bytes, const StbReadOptions& options = {}) {
    VoskFileReader reader(bytes);
    return StbFile::read(reader, options);
}

StbTable sample_table() {
    StbTable t(3, 4);
    t.set_column_name(0, "NAME").set_column_name(3, "LAST");
    t.set_row_name(0, "first").set_row_name(2, "third");
    t.set(0, 0, "a").set(0, 3, "d").set(1, 1, "\xED\x95\x9C").set_int(2, 2, -15);
    return t;
}

TEST(StbFile, both_versions_give_the_same_table_and_cell_0_0_is_the_first_data_cell) {
    const auto v0 = read_stb(write_stb(sample_table(), {.version = '0', .extra_name = "skipped"}));
    const auto v1 = read_stb(write_stb(sample_table(), {.version = '1', .gap_before_cells = 7}));
    ASSERT_TRUE(v0) << error_text(v0);
    ASSERT_TRUE(v1) << error_text(v1);
    EXPECT_EQ(*v0, *v1);

    const StbFile& t = *v1;
    EXPECT_EQ(t.rows, 3u);
    EXPECT_EQ(t.columns, 4u);
    EXPECT_EQ(t.column_names, (std::vector<std::string>{"", "NAME", "", "", "LAST"}));
    EXPECT_EQ(t.row_names, (std::vector<std::string>{"first", "", "third"}));
    EXPECT_EQ(t.get(0, 0), "a");
    EXPECT_EQ(t.get(0, 3), "d");
    EXPECT_EQ(t.get(1, 1), "\xED\x95\x9C");
    EXPECT_EQ(t.get_int(2, 2), -15);
    EXPECT_EQ(StbFileTestAccess::cells(t).size(), 12u);
    EXPECT_TRUE(t.row_name_index.empty());
}

TEST(StbFile, getters_report_absence_at_every_edge) {
    StbTable table = sample_table();
    table.set(1, 0, "not a number").set(1, 2, "0");
    auto read = read_stb(write_stb(table));
    ASSERT_TRUE(read);
    StbFile t = *read;
    // A decoded record past the cell text (only possible in a hand-built table).
    StbFileTestAccess::cells(t)[2 * 4 + 1] =
        static_cast<vosk_file_readers::StbCell>(StbFileTestAccess::data(t).size()) |
        vosk_file_readers::stb_decoded_cell;

    struct Case {
        std::size_t row, column;
        std::string_view get;
        std::optional<std::string_view> try_get;
        std::int32_t get_int;
        std::optional<std::int32_t> try_get_int;
    };
    const Case cases[] = {
        {3, 0, "", std::nullopt, 0, std::nullopt}, // row past the end
        {0, 4, "", std::nullopt, 0, std::nullopt}, // column past the end, not the next row
        {SIZE_MAX, SIZE_MAX, "", std::nullopt, 0, std::nullopt},
        {0, 1, "", std::nullopt, 0, std::nullopt}, // empty cell
        {2, 3, "", std::nullopt, 0, std::nullopt}, // the last record, at the very end of the file
        {2, 1, "", std::nullopt, 0, std::nullopt}, // a decoded record past the cell text
        {1, 0, "not a number", "not a number", 0, std::nullopt},
        {1, 2, "0", "0", 0, 0},
        {2, 2, "-15", "-15", -15, -15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.row << ", " << c.column << ")");
        EXPECT_EQ(t.get(c.row, c.column), c.get);
        EXPECT_EQ(t.try_get(c.row, c.column), c.try_get);
        EXPECT_EQ(t.get_int(c.row, c.column), c.get_int);
        EXPECT_EQ(t.try_get_int(c.row, c.column), c.try_get_int);
    }
}

TEST(StbFile, cells_are_cut_at_the_first_nul_and_euc_kr_is_decoded) {
    StbTable table(1, 3);
    table.set(0, 0, std::string("12\0junk", 7)).set(0, 1, std::string("\0abc", 4)).set(0, 2, "\xC7\xD1");
    const auto t = read_stb(write_stb(table));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->get(0, 0), "12");
    EXPECT_EQ(t->get_int(0, 0), 12);
    EXPECT_EQ(t->try_get(0, 1), std::nullopt) << "a cell cut to nothing is empty";
    EXPECT_EQ(t->get(0, 2), "\xED\x95\x9C");
    const std::string_view decoded = "\xED\x95\x9C";
    const std::vector<std::uint8_t>& data = StbFileTestAccess::data(*t);
    EXPECT_TRUE(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()).ends_with(decoded))
        << "only the EUC-KR cell is decoded, after the file's bytes";
}

// Cells of every length around the eight-byte words the reader tests, a NUL or a two-byte UTF-8
// character at every place, in the middle of the file and as its last bytes, with bytes that would
// change the result right after each cell.
TEST(StbFile, every_cell_length_and_place_of_a_nul_or_non_ascii_byte_keeps_the_text_rules) {
    for (std::size_t length = 1; length <= 17; ++length) {
        for (std::size_t at = 0; at <= length; ++at) {
            std::string with_nul(length, '7');
            std::string with_utf8(length, '7');
            std::optional<std::string> cut = with_nul;
            if (at < length) {
                with_nul[at] = '\0';
                cut = at == 0 ? std::nullopt : std::optional<std::string>(with_nul.substr(0, at));
            }
            if (at + 1 < length) {
                with_utf8.replace(at, 2, "\xC3\xA9");
            }
            for (const auto& [text, expected] :
                 {std::pair{with_nul, cut}, std::pair{with_utf8, std::optional<std::string>(with_utf8)}}) {
                StbTable table(1, 3);
                table.set(0, 0, text).set(0, 1, std::string("\0\xC3", 2)).set(0, 2, text);
                const auto t = read_stb(write_stb(table));
                ASSERT_TRUE(t) << error_text(t);
                for (const std::size_t column : {0u, 2u}) {
                    const auto cell = t->try_get(0, column);
                    EXPECT_EQ(cell ? std::optional<std::string>(*cell) : std::nullopt, expected)
                        << "length " << length << ", at " << at << ", column " << column;
                }
            }
        }
    }
}

// A large table whose cells cycle through every kind the reader treats apart (runs of empty
// cells, texts that fit in the word their length is read from or not, NULs, non-ASCII text, bytes
// of 0x01 right after a length), so that each kind falls at every place of a row and of a word, in
// the middle of the file as well as at its end; read narrow and wide.
TEST(StbFile, a_large_table_of_mixed_cells_reads_every_cell_by_the_text_rules) {
    struct Kind {
        std::string text;
        std::optional<std::string> narrow; // as read narrow
        bool wide = true;                  // also written wide (UTF-8 only)
    };
    const std::vector<Kind> kinds = {
        {"", std::nullopt},
        {"7", "7"},
        {"-12", "-12"},
        {"\x01\x01", "\x01\x01"},
        {"abcdef", "abcdef"},
        {"abcdefg", "abcdefg"},
        {"a longer text of some words", "a longer text of some words"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
        {std::string("x\0y", 3), "x", false},
        {std::string("\0", 1), std::nullopt, false},
        {"\xC7\xD1", "\xED\x95\x9C", false},
    };
    constexpr std::size_t rows = 211;
    constexpr std::size_t columns = 13;
    for (const bool wide : {false, true}) {
        StbTable table(rows, columns);
        std::vector<std::optional<std::string>> expected(rows * columns);
        std::uint64_t random = 1;
        for (std::size_t i = 0; i < rows * columns; ++i) {
            // A fixed pseudo-random sequence, seven of ten cells empty as in the game's tables, gives
            // runs of empty cells of every length.
            random = random * 6364136223846793005u + 1442695040888963407u;
            const bool empty = (random >> 33) % 10 < 7;
            const Kind& kind = empty ? kinds[0] : kinds[1 + (random >> 40) % (kinds.size() - 1)];
            const bool written = !wide || kind.wide;
            if (written && !kind.text.empty()) {
                table.set(i / columns, i % columns, kind.text);
            }
            expected[i] = written ? kind.narrow : std::nullopt;
        }
        const auto t = read_stb(write_stb(table, {.wide_strings = wide}), {.wide_strings = wide});
        ASSERT_TRUE(t) << error_text(t);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < rows * columns; ++i) {
            const auto cell = t->try_get(i / columns, i % columns);
            const auto in_row = t->row(i / columns).try_get(i % columns);
            const auto got = cell ? std::optional<std::string>(*cell) : std::nullopt;
            if (got != expected[i] || in_row != cell) {
                ADD_FAILURE() << (wide ? "wide" : "narrow") << " cell " << i / columns << ", " << i % columns;
                if (++wrong == 5) {
                    break;
                }
            }
        }
    }
}

// Wide cells as the game's tables hold them: UTF-16LE bytes that mix ASCII and Korean units in
// every order, with an odd byte or a NUL unit. Each must read exactly as the plain decoder reads
// its original bytes; a cell that is not ASCII all through must not be half narrowed.
TEST(StbFile, wide_cells_read_as_the_plain_decoder_reads_their_bytes) {
    using vosk_testing_files::utf16le_bytes;
    const std::string hangul = "\xEC\x9D\x98 \xEB\xB6\x80\xED\x83\x81"; // "의 부탁"
    const std::vector<std::pair<const char*, std::string>> cells = {
        {"pure ASCII", utf16le_bytes("Quest name")},
        {"pure Hangul", utf16le_bytes("\xEC\x9D\x98\xEB\xB6\x80\xED\x83\x81")},
        {"one ASCII unit then Hangul", utf16le_bytes("A" + hangul)},
        {"several ASCII units then Hangul", utf16le_bytes("Name " + hangul)},
        {"Hangul then ASCII", utf16le_bytes(hangul + " Name")},
        {"ASCII with an odd byte at its end", utf16le_bytes("Name") + "x"},
        {"ASCII then Hangul with an odd byte", utf16le_bytes("Na" + hangul) + "x"},
        {"ASCII, a NUL unit, then Hangul", utf16le_bytes("Name") + std::string(2, '\0') + utf16le_bytes(hangul)},
        {"a NUL unit first", std::string(2, '\0') + utf16le_bytes("Name")},
        {"a byte-order mark, then ASCII", "\xFF\xFE" + utf16le_bytes("Name")},
    };
    StbTable table(cells.size(), 2);
    for (std::size_t row = 0; row < cells.size(); ++row) {
        // Narrow writing stores the bytes as they are; the table is read wide.
        table.set(row, 0, cells[row].second).set(row, 1, cells[row].second);
    }
    const auto t = read_stb(write_stb(table), {.wide_strings = true});
    ASSERT_TRUE(t) << error_text(t);
    for (std::size_t row = 0; row < cells.size(); ++row) {
        const auto& bytes = cells[row].second;
        const std::string expected = vosk_file_readers::reader::decode_string(
            vosk_file_readers::ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), true);
        for (const std::size_t column : {0u, 1u}) {
            EXPECT_EQ(t->get(row, column), expected) << cells[row].first << ", column " << column;
        }
    }
    EXPECT_EQ(t->get(3, 0), "Name " + hangul);
}

// The row view must give exactly the table getter's text for every cell, including cells the read
// decoded (EUC-KR bytes, text cut at a NUL), empty cells and positions outside the table.
TEST(StbRow, gives_the_table_getters_text_for_every_cell_and_position) {
    StbTable source(4, 5);
    source.set(0, 0, "12").set(0, 1, "plain text").set(0, 4, "-7");
    source.set(1, 2, "\xB0\xA1\xB3\xAA");                         // EUC-KR, decoded when read
    source.set(2, 0, std::string("cut\0here", 8)).set(2, 4, "x"); // ends at the NUL
    source.set(3, 3, "\xC3\xA9t\xC3\xA9");                        // UTF-8 as it stands
    for (const bool wide : {false, true}) {
        StbWriteOptions options;
        options.wide_strings = wide;
        if (wide) {
            source.set(1, 2, "\xEA\xB0\x80"); // wide tables hold UTF-8 text
        }
        const auto table = StbFile::read_owned(write_stb(source, options), {.wide_strings = wide});
        ASSERT_TRUE(table) << error_text(table);
        for (std::size_t row = 0; row <= table->rows + 1; ++row) {
            const StbRow view = table->row(row);
            for (std::size_t column = 0; column <= table->columns + 1; ++column) {
                EXPECT_EQ(view.get(column), table->get(row, column))
                    << "row " << row << ", column " << column << (wide ? ", wide" : "");
            }
        }
        EXPECT_EQ(table->row(1).get(2), wide ? "\xEA\xB0\x80" : "\xEA\xB0\x80\xEB\x82\x98");
    }
}

TEST(StbRow, an_empty_or_inconsistent_table_has_no_cells) {
    const StbFile empty;
    EXPECT_EQ(empty.row(0).get(0), "");
    EXPECT_EQ(empty.row(0).columns(), 0u);
    StbFile short_cells;
    short_cells.rows = 2;
    short_cells.columns = 3;
    StbFileTestAccess::cells(short_cells).resize(4, 0); // fewer entries than rows × columns
    StbFileTestAccess::data(short_cells) = {1, 0, 'a'};
    EXPECT_EQ(short_cells.row(0).get(0), "a");
    EXPECT_EQ(short_cells.row(1).get(0), "") << "the second row is not all there";
    EXPECT_EQ(short_cells.row(1).columns(), 0u);
    StbFileTestAccess::cells(short_cells)[1] = 2 | vosk_file_readers::stb_decoded_cell; // runs past the data
    EXPECT_EQ(short_cells.row(0).get(1), "");
}

TEST(StbFile, wide_strings_read_the_magic_narrow_and_give_utf8_cells) {
    StbTable table(2, 2);
    table.set_row_name(1, "\xED\x95\x9C\xEA\xB8\x80").set(0, 0, "quest").set(1, 1, "\xF0\x9F\x98\x80");
    table.set_column_name(1, "B");
    const auto t = read_stb(write_stb(table, {.wide_strings = true}), {.wide_strings = true, .index_row_names = true});
    ASSERT_TRUE(t) << error_text(t);
    EXPECT_EQ(t->get(0, 0), "quest");
    EXPECT_EQ(t->get(1, 1), "\xF0\x9F\x98\x80");
    EXPECT_EQ(t->column_names[2], "B");
    EXPECT_EQ(t->lookup_row_name("\xED\x95\x9C\xEA\xB8\x80"), 1u);
}

TEST(StbFile, row_name_index_keeps_the_later_row_and_never_holds_empty_names) {
    StbTable table(4, 1);
    table.set_row_name(0, "A").set_row_name(1, "B").set_row_name(2, "A").set_row_name(3, "");
    const Bytes bytes = write_stb(table);
    const auto indexed = read_stb(bytes, {.index_row_names = true});
    ASSERT_TRUE(indexed);
    EXPECT_EQ(indexed->lookup_row_name("A"), 2u);
    EXPECT_EQ(indexed->lookup_row_name("B"), 1u);
    EXPECT_EQ(indexed->lookup_row_name(""), std::nullopt);
    EXPECT_EQ(indexed->lookup_row_name("a"), std::nullopt) << "names compare exactly";
    EXPECT_EQ(indexed->lookup_row_name("A "), std::nullopt);

    const auto plain = read_stb(bytes);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->lookup_row_name("A"), std::nullopt);
}

TEST(StbFile, a_table_without_data_rows_answers_absence) {
    const auto t = read_stb(write_stb(StbTable(0, 3)));
    ASSERT_TRUE(t) << error_text(t);
    EXPECT_EQ(t->rows, 0u);
    EXPECT_EQ(t->get(0, 0), "");
    EXPECT_EQ(t->try_get_int(0, 0), std::nullopt);

    const auto no_columns = read_stb(write_stb(StbTable(0, 0), {.version = '0', .column_count = 0u}));
    ASSERT_TRUE(no_columns) << error_text(no_columns);
    EXPECT_EQ(no_columns->columns, 0u) << "C = 0 without data rows is an empty table, not a huge one";
}

TEST(StbFile, damaged_headers_fail_with_their_messages) {
    const Bytes good = write_stb(sample_table());
    struct Case {
        const char* name;
        Bytes bytes;
        std::string message;
    };
    Bytes cut_last_cell = good;
    cut_last_cell.pop_back();
    const Case cases[] = {
        {"magic", write_stb(sample_table(), {.magic = "STC"}), "Invalid STB magic header: STC"},
        {"damaged magic", write_stb(sample_table(), {.magic = "T\xd4\xac"}), "Invalid STB magic header: T\\xd4\\xac"},
        {"version 2", write_stb(sample_table(), {.version = '2'}), "Unsupported STB version: 50"},
        {"two bytes", Bytes{'S', 'T'}, "Unexpected end of file"},
        {"no version", Bytes{'S', 'T', 'B'}, "Unexpected end of file"},
        {"cut header", Bytes(good.begin(), good.begin() + 14), "Unexpected end of file"},
        {"cut last cell", cut_last_cell, "Unexpected end of file"},
        {"row count 0", write_stb(sample_table(), {.row_count = 0u}), "Unexpected end of file"},
        {"column count 0 with rows", write_stb(sample_table(), {.column_count = 0u}), "Unexpected end of file"},
        {"huge row count", write_stb(sample_table(), {.row_count = 0xFFFFFFFFu}), "Unexpected end of file"},
        {"huge column count", write_stb(sample_table(), {.version = '0', .column_count = 0xFFFFFFFFu}),
         "Unexpected end of file"},
        {"huge cell grid", write_stb(StbTable(1, 1), {.version = '0', .row_count = 2, .column_count = 0x80000000u}),
         "Unexpected end of file"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error_text(read_stb(c.bytes)), c.message) << c.name;
    }
}

TEST(StbFile, reads_through_the_filesystem_with_options_and_path_context) {
    StbTable table(1, 1);
    table.set(0, 0, "wide");
    auto device = std::make_unique<vosk_testing_files::MemoryDevice>();
    device->add("3DDATA/AI/AI_S.STB", write_stb(table, {.wide_strings = true}));
    device->add("3DDATA/BAD.STB", write_stb(table, {.magic = "XYZ"}));
    std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
    devices.push_back(std::move(device));
    const vosk_file_readers::VirtualFilesystem vfs(std::move(devices));

    const auto wide = vfs.read_file_with<StbFile>("3DDATA/AI/AI_S.STB", {.wide_strings = true});
    ASSERT_TRUE(wide) << wide.error().full_text();
    EXPECT_EQ(wide->get(0, 0), "wide");
    const auto bad = vfs.read_file<StbFile>("3DDATA/BAD.STB");
    ASSERT_FALSE(bad);
    EXPECT_EQ(fmt::format("{}", bad.error()), "Failed to read 3DDATA/BAD.STB: Invalid STB magic header: XYZ");
}

} // namespace
