/*
 * Checks the sound list and the two grids that map a row and a column to a sound id. Sounds are
 * looked up by table row, while the grids are stored flat with a column count beside them, so most
 * lookups here probe the edges of that layout.
 */
#include "vosk-data-zarn/src/sound_database.hpp"

#include <gtest/gtest.h>

#include "vosk-data-zarn/tests/test_data.hpp"

namespace {

using namespace vosk_data;
using vosk_data_zarn_test::TestData;
using vosk_testing_files::StbTable;

TEST(SoundDatabase, sound_rows_and_grids) {
    TestData data;
    StbTable sounds(3, 2);
    // Row 0 has a path and must still be no sound, since id 0 stands for none.
    sounds.set(0, 0, "ZERO.WAV").set(1, 0, "sound/step.wav").set(1, 1, "x");
    data.set_table("3DDATA/STB/FILE_SOUND.STB", sounds);
    StbTable hits(2, 3);
    // Grid cells are cut to 16 bits: 70000 minus 65536 is 4464. Zero and text mean no sound.
    hits.set(0, 0, "70000").set(0, 1, "0").set(0, 2, "text").set(1, 0, "5");
    data.set_table("3DDATA/STB/LIST_HITSOUND.STB", hits);
    const auto db = vosk_data_zarn::get_sound_database(data.vfs()).value();

    EXPECT_FALSE(db->sounds[0]);
    ASSERT_TRUE(db->get_sound(SoundId(1)));
    EXPECT_EQ(db->get_sound(SoundId(1))->path.text(), "SOUND/STEP.WAV");
    EXPECT_EQ(db->get_sound(SoundId(1))->value_1, 0u);
    EXPECT_FALSE(db->get_sound(SoundId(2)));
    EXPECT_FALSE(db->get_sound(SoundId(3)));

    EXPECT_EQ(db->hit_sound_columns, 3u);
    EXPECT_EQ(db->get_hit_sound(0, 0), SoundId(4464));
    EXPECT_FALSE(db->get_hit_sound(0, 1));
    EXPECT_FALSE(db->get_hit_sound(0, 2));
    EXPECT_EQ(db->get_hit_sound(1, 0), SoundId(5));
    EXPECT_FALSE(db->get_hit_sound(1, 3));
    // A column past the row's end is no cell of that row: it must not read the next row's first.
    EXPECT_FALSE(db->get_hit_sound(0, 3));
    EXPECT_FALSE(db->get_hit_sound(0, 4));
    EXPECT_FALSE(db->get_hit_sound(2, 0));
    // A row number this large would overflow when multiplied by the column count, so the row has
    // to be checked before the cell index is computed.
    EXPECT_FALSE(db->get_hit_sound(SIZE_MAX, 0));
    EXPECT_EQ(db->step_sound_columns, 8u);
    // The step grid comes from the sample data with four rows of eight: this is its last cell, and
    // row 4 is the first one outside.
    EXPECT_TRUE(db->get_step_sound(3, 7));
    EXPECT_FALSE(db->get_step_sound(4, 0));
}

TEST(SoundDatabase, a_missing_table_fails) {
    TestData data;
    data.device().remove("3DDATA/STB/LIST_STEPSOUND.STB");
    const auto db = vosk_data_zarn::get_sound_database(data.vfs());
    ASSERT_FALSE(db);
    EXPECT_EQ(db.error().message(), "File 3DDATA/STB/LIST_STEPSOUND.STB not found");
}

} // namespace
