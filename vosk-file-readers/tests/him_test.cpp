/*
 * Checks HimFile reading and its clamped lookup. Maps go through write_him and are expected back
 * equal, while get_clamped is asked for coordinates on, beside and far outside the grid. A map is
 * two dimensions and the heights stored row by row, with x running along a row. Damaged sizes have
 * to fail as a ReadError before any height is handed out.
 */
#include "vosk-file-readers/src/him.hpp"

#include <limits>

#include <gtest/gtest.h>

#include "testing/files/him_writer.hpp"

namespace {

using vosk_file_readers::HimFile;
using vosk_file_readers::VoskFileReader;
using vosk_testing_files::Bytes;
using vosk_testing_files::write_him;

vosk_core::Result<HimFile> read_him(const Bytes& bytes) {
    VoskFileReader reader(bytes);
    return HimFile::read(reader, {});
}

// Column x of row y holds 10 * y + x.
HimFile three_by_three() {
    return HimFile{3, 3, {0, 1, 2, 10, 11, 12, 20, 21, 22}};
}

TEST(HimFile, reads_heights_row_by_row_after_the_header) {
    const HimFile map{3, 2, {1.5f, -2, 3, 4, 5, 6.25f}};
    const Bytes bytes = write_him(map);
    // 16 bytes of header and six heights of 4 bytes; the position checked below shows that reading
    // stops right there.
    ASSERT_EQ(bytes.size(), 40u);
    VoskFileReader reader(bytes);
    EXPECT_EQ(HimFile::read(reader, {}).value(), map);
    EXPECT_EQ(reader.position, 40u);
}

TEST(HimFile, ignores_bytes_after_the_last_height) {
    Bytes bytes = write_him(three_by_three());
    bytes.insert(bytes.end(), {1, 2, 3});
    EXPECT_EQ(read_him(bytes).value(), three_by_three());
}

TEST(HimFile, reads_maps_without_samples) {
    // Each dimension is kept even when the other is 0, and a lookup gives 0 because there is no
    // sample to clamp to.
    for (const HimFile& empty : {HimFile{0, 0, {}}, HimFile{0, 7, {}}, HimFile{5, 0, {}}}) {
        const HimFile map = read_him(write_him(empty)).value();
        EXPECT_EQ(map, empty);
        EXPECT_EQ(map.get_clamped(0, 0), 0.0f);
        EXPECT_EQ(map.get_clamped(-1, 3), 0.0f);
    }
}

TEST(HimFile, get_clamped_keeps_coordinates_on_the_map) {
    const HimFile map = three_by_three();
    struct Case {
        std::int32_t x, y;
        float expected;
    };
    // 13, 13 becomes 2, 2 and gives 22; -5, 2 becomes 0, 2 and gives 20. The int32 limits have to
    // clamp in the same way, without overflow.
    const Case cases[] = {
        {1, 2, 21},
        {-5, 2, 20},
        {13, 13, 22},
        {2, -1, 2},
        {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), 20},
        {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(), 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map.get_clamped(c.x, c.y), c.expected) << c.x << ", " << c.y;
    }
}

TEST(HimFile, get_clamped_on_a_map_whose_heights_do_not_fill_it_gives_zero) {
    // 1, 0 is index 1 and has a height; 3, 3 is index 15, far behind the three that exist.
    const HimFile odd{4, 4, {1, 2, 3}};
    EXPECT_EQ(odd.get_clamped(1, 0), 2.0f);
    EXPECT_EQ(odd.get_clamped(3, 3), 0.0f);
    EXPECT_EQ(HimFile{}.get_clamped(0, 0), 0.0f);
}

TEST(HimFile, rejects_damaged_maps_as_unexpected_end_of_file) {
    Bytes truncated = write_him(three_by_three());
    truncated.pop_back();
    const std::int32_t max = std::numeric_limits<std::int32_t>::max();
    // -2 times -2 is 4, exactly the number of heights, so each dimension needs its own sign check.
    // The largest dimensions give about 4.6e18 samples, and four bytes for each no longer fit a
    // signed 64-bit size.
    const Bytes cases[] = {
        truncated,
        Bytes(truncated.begin(), truncated.begin() + 12),
        write_him(HimFile{-1, 2, {1, 2}}),
        write_him(HimFile{2, -1, {1, 2}}),
        write_him(HimFile{-2, -2, {1, 2, 3, 4}}),
        write_him(HimFile{max, max, {1, 2, 3, 4}}),
    };
    for (const Bytes& bytes : cases) {
        auto result = read_him(bytes);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message(), "Unexpected end of file");
        EXPECT_NE(result.error().find<vosk_file_readers::ReadError>(), nullptr);
    }
}

} // namespace
