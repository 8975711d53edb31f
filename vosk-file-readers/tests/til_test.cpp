/*
 * Checks that tile maps survive being written and read, and that lookups off the map are pulled
 * back to its edge. Maps are built by hand, turned into bytes by write_til and parsed by read_til
 * or, where the end position matters, with a reader that the test keeps.
 */
#include "vosk-file-readers/src/til.hpp"

#include <limits>

#include <gtest/gtest.h>

#include "testing/files/til_writer.hpp"

namespace {

using vosk_file_readers::TilFile;
using vosk_file_readers::VoskFileReader;
using vosk_testing_files::Bytes;
using vosk_testing_files::write_til;

vosk_core::Result<TilFile> read_til(const Bytes& bytes) {
    VoskFileReader reader(bytes);
    return TilFile::read(reader, {});
}

TEST(TilFile, reads_tile_indexes_row_by_row_skipping_three_bytes_each) {
    const TilFile map{3, 2, {0, 1, 2, 100, 101, 0xFFFFFFFF}};
    const Bytes bytes = write_til(map);
    // Width and height take 8 bytes and each of the 6 tiles takes 7, 3 skipped and 4 of index: 8 +
    // 42 = 50.
    ASSERT_EQ(bytes.size(), 50u);
    VoskFileReader reader(bytes);
    EXPECT_EQ(TilFile::read(reader, {}).value(), map);
    EXPECT_EQ(reader.position, 50u);
}

TEST(TilFile, get_clamped_keeps_coordinates_on_the_map) {
    const TilFile map{3, 2, {0, 1, 2, 10, 11, 12}};
    const std::size_t max = std::numeric_limits<std::size_t>::max();
    struct Case {
        std::size_t x, y;
        std::uint32_t expected;
    };
    // On a 3 by 2 map x stops at 2 and y at 1, so (0, 9) becomes (0, 1), entry 1 * 3 + 0 = 3,
    // which holds 10.
    const Case cases[] = {{1, 1, 11}, {7, 0, 2}, {7, 1, 12}, {0, 9, 10}, {max, max, 12}};
    for (const Case& c : cases) {
        EXPECT_EQ(map.get_clamped(c.x, c.y), c.expected) << c.x << ", " << c.y;
    }
}

TEST(TilFile, maps_without_tiles_read_and_look_up_as_zero) {
    for (const TilFile& empty : {TilFile{0, 0, {}}, TilFile{0, 4, {}}, TilFile{4, 0, {}}}) {
        const TilFile map = read_til(write_til(empty)).value();
        EXPECT_EQ(map, empty);
        EXPECT_EQ(map.get_clamped(2, 2), 0u);
    }
    EXPECT_EQ((TilFile{2, 2, {5}}).get_clamped(1, 1), 0u) << "entries missing from a hand-built map";
}

TEST(TilFile, rejects_damaged_maps_as_unexpected_end_of_file) {
    Bytes truncated = write_til(TilFile{2, 2, {1, 2, 3, 4}});
    truncated.pop_back();
    const std::int32_t max = std::numeric_limits<std::int32_t>::max();
    // Negative sizes, and a tile count of 2147483647 * 2 that overflows a signed 32-bit integer,
    // must end in the same error as data cut short.
    const Bytes cases[] = {
        truncated,
        Bytes(truncated.begin(), truncated.begin() + 6),
        write_til(TilFile{-1, 1, {1}}),
        write_til(TilFile{1, -1, {1}}),
        write_til(TilFile{max, 2, {1, 2}}),
    };
    for (const Bytes& bytes : cases) {
        auto result = read_til(bytes);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message(), "Unexpected end of file");
    }
}

} // namespace
