/*
 * Checks that sprite atlases are read back as they were written and that short data is refused.
 * Each test starts from sample_atlas, changes the atlas or its bytes, and parses the result with
 * read_tsi. The stored group sizes decide how many sprites are read.
 */
#include "vosk-file-readers/src/tsi.hpp"

#include <gtest/gtest.h>

#include "testing/files/tsi_writer.hpp"

namespace {

using vosk_file_readers::TsiFile;
using vosk_file_readers::TsiSprite;
using vosk_file_readers::VoskFileReader;
using vosk_testing_files::Bytes;
using vosk_testing_files::write_tsi;

vosk_core::Result<TsiFile> read_tsi(const Bytes& bytes) {
    VoskFileReader reader(bytes);
    return TsiFile::read(reader, {});
}

// Textures 0, 1 and 2 have 2, 0 and 1 sprites. The sprites stand in texture order, because a read
// returns them group by group and the test compares the whole atlas.
TsiFile sample_atlas() {
    TsiFile file;
    file.textures = {{"UI1.DDS"}, {"EMPTY.DDS"}, {"\xED\x95\x9C.DDS"}};
    file.sprites = {
        TsiSprite{"DOT", 4, 5, 4, 5, 0},
        TsiSprite{std::string(32, 'N'), 0, 0, 31, 15, 0},
        TsiSprite{"BUTTON", -2, 10, 40, 30, 2},
    };
    return file;
}

TEST(TsiFile, reads_textures_and_every_group_in_file_order) {
    const auto file = read_tsi(write_tsi(sample_atlas()));
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, sample_atlas()) << "the empty group of texture 1 adds no sprites";
    const TsiSprite& dot = file->sprites[0];
    EXPECT_EQ((dot.right - dot.left + 1) * (dot.bottom - dot.top + 1), 1) << "edges are inclusive";
    EXPECT_EQ(file->sprites[1].name.size(), 32u) << "a name filling its field keeps all 32 bytes";
}

TEST(TsiFile, names_end_at_nul_and_texture_ids_and_totals_are_not_checked) {
    TsiFile atlas = sample_atlas();
    atlas.sprites[0].name = std::string("SHORT\0tail", 10);
    atlas.sprites[2].texture_id = 7; // stands in group 2 but names no texture
    // The group sizes are given by hand because texture id 7 belongs to no group. Whatever total
    // is stored, 2 + 0 + 1 = 3 sprites are read.
    for (std::uint16_t total : {0, 1, 500}) {
        const auto file = read_tsi(
            write_tsi(atlas, {.group_sizes = std::vector<std::uint16_t>{2, 0, 1}, .total_sprite_count = total}));
        ASSERT_TRUE(file) << total;
        EXPECT_EQ(file->sprites.size(), 3u);
        EXPECT_EQ(file->sprites[0].name, "SHORT");
        EXPECT_EQ(file->sprites[2].texture_id, 7);
    }
}

TEST(TsiFile, cut_or_overcounted_files_fail) {
    const Bytes good = write_tsi(sample_atlas());
    Bytes cut_sprite(good.begin(), good.end() - 1);
    Bytes cut_name(good.begin(), good.begin() + 10);
    Bytes too_many_textures = good;
    // The first two bytes hold the texture count, which now claims 65535.
    too_many_textures[0] = 0xFF;
    too_many_textures[1] = 0xFF;
    for (const Bytes& bad : {Bytes{}, Bytes{1}, cut_sprite, cut_name, too_many_textures}) {
        const auto file = read_tsi(bad);
        ASSERT_FALSE(file);
        EXPECT_EQ(file.error().message(), "Unexpected end of file");
    }
}

} // namespace
