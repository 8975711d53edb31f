/*
 * Checks LitFile::read and the atlas cell calculation of LitObjectPart. A sample file is written
 * by write_lit, whose options can store counts or names that differ from the real data, and is
 * then read back through read_lit. Two limits are kept apart: a count above 10,000 is reported as
 * corrupt with its value, while an allowed count that the data cannot fill is an unexpected end of
 * file.
 */
#include "vosk-file-readers/src/lit.hpp"

#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "testing/files/lit_writer.hpp"

namespace {

using vosk_file_readers::LitAtlasCell;
using vosk_file_readers::LitFile;
using vosk_file_readers::LitObject;
using vosk_file_readers::LitObjectPart;
using vosk_file_readers::VoskFileReader;
using vosk_testing_files::Bytes;
using vosk_testing_files::LitWriteOptions;
using vosk_testing_files::write_lit;

// Changes only the number stored in the file; the objects written after it stay the same, so the
// count and the data disagree.
LitWriteOptions stored_object_count(std::uint32_t count) {
    LitWriteOptions options;
    options.object_count = count;
    return options;
}

// The object is given by its position in the list, not its id: 2 means the third object, whose id
// is 3.
LitWriteOptions stored_part_count(std::size_t object, std::uint32_t count) {
    LitWriteOptions options;
    options.part_count = std::pair{object, count};
    return options;
}

vosk_core::Result<LitFile> read_lit(const Bytes& bytes) {
    VoskFileReader reader(bytes);
    return LitFile::read(reader, {});
}

// Covers an object with several parts, one with none, and a part with an empty name and a negative
// number.
LitFile sample_lit() {
    LitFile file;
    file.objects = {
        LitObject{1, {LitObjectPart{"OBJECT_1.DDS", 0, 4, 6}, LitObjectPart{"OBJECT_1.DDS", 1, 4, 7}}},
        LitObject{2, {}},
        LitObject{3, {LitObjectPart{"", -1, 0, 0}}},
    };
    return file;
}

TEST(LitFile, reads_objects_and_parts_in_file_order) {
    const Bytes bytes = write_lit(sample_lit());
    VoskFileReader reader(bytes);
    EXPECT_EQ(LitFile::read(reader, {}).value(), sample_lit());
    EXPECT_EQ(reader.position, bytes.size());
}

TEST(LitFile, skips_part_names_that_are_not_text) {
    LitWriteOptions options;
    // The length 5 is needed because the third byte is NUL and would otherwise end the string. The
    // result still equals the sample, so these names are passed over and not kept.
    options.part_name = std::string("\xFF\xFE\x00\x80\xC3", 5);
    EXPECT_EQ(read_lit(write_lit(sample_lit(), options)).value(), sample_lit());
}

TEST(LitFile, accepts_counts_up_to_ten_thousand) {
    LitFile many_objects;
    // The limit is inclusive: 10,000 is accepted here and 10,001 is refused in the next test.
    many_objects.objects.resize(10'000);
    EXPECT_EQ(read_lit(write_lit(many_objects)).value().objects.size(), 10'000u);

    LitFile many_parts;
    many_parts.objects = {LitObject{7, std::vector<LitObjectPart>(10'000)}};
    EXPECT_EQ(read_lit(write_lit(many_parts)).value().objects[0].parts.size(), 10'000u);
}

TEST(LitFile, rejects_counts_above_ten_thousand) {
    struct Case {
        LitWriteOptions options;
        const char* message;
    };
    // The sample holds far less data than these counts promise, so the message shows that the
    // limit is checked before the data is looked for. 0xFFFFFFFF must print as 4294967295, not as
    // -1.
    const Case cases[] = {
        {stored_object_count(10'001), "Corrupt .LIT file, invalid object_count 10001"},
        {stored_object_count(0xFFFFFFFF), "Corrupt .LIT file, invalid object_count 4294967295"},
        {stored_part_count(2, 10'001), "Corrupt .LIT file, invalid part_count 10001"},
        {stored_part_count(1, 0xFFFFFFFF), "Corrupt .LIT file, invalid part_count 4294967295"},
    };
    for (const Case& c : cases) {
        auto result = read_lit(write_lit(sample_lit(), c.options));
        ASSERT_FALSE(result) << c.message;
        EXPECT_EQ(result.error().message(), c.message);
    }
    // Two objects promised and the first one's part count too large: the part count is the fault
    // named, not the objects the file is too short for.
    const auto cut = read_lit(Bytes{2, 0, 0, 0, 0x11, 0x27, 0, 0});
    // The bytes 0x11 0x27 are 0x2711 in little-endian order, which is 10001.
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error().message(), "Corrupt .LIT file, invalid part_count 10001");
}

TEST(LitFile, rejects_counts_the_data_cannot_hold_as_unexpected_end_of_file) {
    const Bytes whole = write_lit(sample_lit());
    // A count of exactly 10,000 passes the limit, so the last two cases fail only because the
    // sample has too few bytes behind it.
    const Bytes cases[] = {
        Bytes(whole.begin(), whole.begin() + 3),
        Bytes(whole.begin(), whole.end() - 1),
        write_lit(sample_lit(), stored_object_count(10'000)),
        write_lit(sample_lit(), stored_part_count(1, 10'000)),
    };
    for (const Bytes& bytes : cases) {
        auto result = read_lit(bytes);
        ASSERT_FALSE(result) << bytes.size();
        EXPECT_EQ(result.error().message(), "Unexpected end of file");
    }
}

TEST(LitObjectPart, atlas_cell_position_names_a_cell_of_the_image_or_none) {
    const std::int32_t max = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::int32_t columns, cell;
        std::optional<LitAtlasCell> expected;
    };
    // The column is cell % columns and the row cell / columns, so cell 6 of 4 columns is column 2,
    // row 1. The grid is square: 15 is the last cell of 4 x 4 and 16 is outside. Zero columns must
    // be refused before dividing, and the square of the largest value does not fit in 32 bits.
    const Case cases[] = {
        {4, 6, LitAtlasCell{2, 1}},
        {4, 0, LitAtlasCell{0, 0}},
        {4, 15, LitAtlasCell{3, 3}},
        {1, 0, LitAtlasCell{0, 0}},
        {max, max - 1, LitAtlasCell{max - 1, 0}},
        {0, 0, std::nullopt},
        {0, 5, std::nullopt},
        {-4, 6, std::nullopt},
        {4, -1, std::nullopt},
        {4, 16, std::nullopt},
    };
    for (const Case& c : cases) {
        const LitObjectPart part{"LIGHT.DDS", 0, c.columns, c.cell};
        EXPECT_EQ(part.atlas_cell_position(), c.expected) << c.columns << ", " << c.cell;
    }
}

} // namespace
