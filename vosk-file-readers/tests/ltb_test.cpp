/*
 * Checks LtbFile, which reads a grid of cells and decodes their UTF-16 text only when get_string
 * is called. The input is an 8-byte header with two counts, then 6 bytes per cell, then the string
 * area. A grid too large for the data makes the read fail, whereas a bad cell leaves the file
 * readable and gives no string for that cell alone.
 */
#include "vosk-file-readers/src/ltb.hpp"

#include <gtest/gtest.h>

#include "testing/files/ltb_writer.hpp"

namespace {

using vosk_file_readers::LtbFile;
using vosk_file_readers::VoskFileReader;
using vosk_testing_files::Bytes;
using vosk_testing_files::LtbTable;
using vosk_testing_files::write_ltb;

vosk_core::Result<LtbFile> read_ltb(const Bytes& bytes) {
    VoskFileReader reader(bytes);
    return LtbFile::read(reader, {});
}

// Each cell is a 4-byte offset followed by a 2-byte length, so cell 1 has them at bytes 14 and 18.
// The cell must exist, since nothing here checks the bounds.
void set_cell(Bytes& bytes, std::size_t cell, std::uint32_t offset, std::uint16_t length) {
    std::memcpy(bytes.data() + 8 + 6 * cell, &offset, 4);
    std::memcpy(bytes.data() + 12 + 6 * cell, &length, 2);
}

TEST(LtbFile, cells_decode_from_utf16_on_request) {
    LtbTable table;
    table.set(0, 2, "answer").set(1, 0, "\xED\x95\x9C\xEA\xB8\x80").set(1, 1, "\xF0\x9F\x98\x80");
    table.set(1, 2, std::string("a\0b", 3));
    const auto file = read_ltb(write_ltb(table, {.odd_trailing_byte = true}));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->rows, 2u);
    EXPECT_EQ(file->columns, 3u);
    // Two rows of three cells give 8 + 36 = 44. The odd byte at the end of the data is no reason
    // to fail.
    EXPECT_EQ(file->string_area_offset, 8u + 6u * 6u);
    EXPECT_EQ(file->get_string(0, 2), "answer");
    EXPECT_EQ(file->get_string(1, 0), "\xED\x95\x9C\xEA\xB8\x80");
    EXPECT_EQ(file->get_string(1, 1), "\xF0\x9F\x98\x80") << "a surrogate pair";
    EXPECT_EQ(file->get_string(1, 2), std::string("a\0b", 3)) << "a NUL unit stays in the text";
    EXPECT_EQ(file->get_string(0, 0), std::nullopt) << "length 0";
    EXPECT_EQ(file->get_string(2, 0), std::nullopt);
    // Only the cell index is bounded: a column past the row's end reaches into the following row.
    EXPECT_EQ(file->get_string(0, 3), "\xED\x95\x9C\xEA\xB8\x80");
    EXPECT_EQ(file->get_string(0, 5), std::string("a\0b", 3));
    EXPECT_EQ(file->get_string(0, 6), std::nullopt);
    EXPECT_EQ(file->get_string(1, 3), std::nullopt);
    EXPECT_EQ(file->get_string(SIZE_MAX, SIZE_MAX), std::nullopt);
    // SIZE_MAX is divisible by 3, so this row times 3 is SIZE_MAX + 3, which wraps to 2. Cell 2
    // holds "answer", which an unchecked product would return.
    EXPECT_EQ(file->get_string(SIZE_MAX / 3 + 1, 0), std::nullopt) << "row x 3 wraps to cell 2";
    EXPECT_EQ(file->get_string(0, SIZE_MAX), std::nullopt);
}

TEST(LtbFile, cell_spans_outside_the_string_area_give_none) {
    // One row of six cells; the string area holds "abcd" and then a lone high surrogate.
    LtbTable six;
    six.set(0, 5, "abcd");
    const std::uint32_t area = 8 + 6 * 6;
    struct Case {
        std::uint32_t offset;
        std::uint16_t length;
        std::optional<std::string> expected;
    };
    // Offsets count bytes from the start of the file and lengths count 16-bit units. The area
    // covers bytes 44 to 53, so offset 46 with 4 units ends exactly at 54, while 5 units would
    // need 56. The lone surrogate decodes to U+FFFD.
    const Case cases[] = {
        {area, 4, "abcd"},
        {area, 0, std::nullopt},          // empty even with a valid offset
        {area - 2, 2, std::nullopt},      // inside the cell table
        {0, 1, std::nullopt},             // inside the header
        {area + 2, 4, "bcd\xEF\xBF\xBD"}, // ends with the lone surrogate
        {area + 3, 2, "bc"},              // odd: starts at the unit one byte earlier
        {area + 2, 5, std::nullopt},      // runs past the last unit
        {0xFFFFFFFF, 0xFFFF, std::nullopt},
    };
    for (const Case& c : cases) {
        Bytes b = write_ltb(six);
        // These two bytes are the unit 0xD800 in little-endian order, a high surrogate with
        // nothing after it.
        b.insert(b.end(), {0x00, 0xD8});
        set_cell(b, 0, c.offset, c.length);
        const auto file = read_ltb(b);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->get_string(0, 0), c.expected) << c.offset << "+" << c.length;
    }
}

TEST(LtbFile, empty_grids_read_and_damaged_tables_fail) {
    // One count is zero and the other is not, so there are no cells and no cell table to look for.
    for (const Bytes& empty : {Bytes{0, 0, 0, 0, 5, 0, 0, 0}, Bytes{3, 0, 0, 0, 0, 0, 0, 0, 'x'}}) {
        const auto file = read_ltb(empty);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->get_string(0, 0), std::nullopt);
    }
    LtbTable table;
    table.set(2, 2, "x");
    Bytes cut = write_ltb(table);
    // Nine cells need 54 bytes after the header; one byte less must already fail.
    cut.resize(8 + 6 * 9 - 1);
    // Both counts are the 32-bit maximum. Their product times 6 does not fit in 64 bits, so a
    // plain size calculation would wrap and could seem to fit.
    const Bytes huge{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
    for (const Bytes& bad : {Bytes{1, 0, 0, 0, 1, 0, 0}, cut, huge}) {
        const auto file = read_ltb(bad);
        ASSERT_FALSE(file);
        EXPECT_EQ(file.error().message(), "Unexpected end of file");
    }
}

} // namespace
