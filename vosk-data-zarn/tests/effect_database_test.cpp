/*
 * Checks how effect rows and effect file rows become entries that are looked up by id. Id 0 means
 * none: the lists keep a slot for it, but effect row 0 stays empty and file 0 is left out of the
 * listing.
 */
#include "vosk-data-zarn/src/effect_database.hpp"

#include <gtest/gtest.h>

#include "vosk-data-zarn/tests/test_data.hpp"

namespace {

using namespace vosk_data;
using vosk_data_zarn_test::TestData;
using vosk_testing_files::StbTable;

TEST(EffectDatabase, rows_and_cells) {
    TestData data;
    StbTable files(3, 2);
    files.set(0, 1, "3DDATA/EFFECT/ZERO.EFT").set(2, 1, "3ddata\\effect\\two.eft");
    data.set_table("3DDATA/STB/FILE_EFFECT.STB", files);
    StbTable effects(4, 18);
    // Row 0 has a usable cell on purpose, to show that it is skipped all the same.
    effects.set(0, 2, "1");
    effects.set(1, 2, "7").set(1, 4, "9").set(1, 6, "0").set(1, 8, "1500").set(1, 13, "3").set(1, 15, "-2.5e1");
    effects.set(2, 13, "0").set(2, 15, "fast").set(2, 6, "12");
    effects.set(3, 13, "4");
    data.set_table("3DDATA/STB/LIST_EFFECT.STB", effects);
    const auto db = vosk_data_zarn::get_effect_database(data.vfs()).value();

    EXPECT_FALSE(db->effects[0]);
    const EffectData* e = db->get_effect(EffectId(1));
    ASSERT_TRUE(e);
    // The file ids are packed in column order. Ids 7 and 9 lie beyond the three-row file table, so
    // they are kept without checking that such files exist.
    EXPECT_EQ(e->effect_file_ids, (FixedList<EffectFileId, 4>{EffectFileId(7), EffectFileId(9)}));
    EXPECT_FALSE(e->value_6);
    EXPECT_EQ(e->duration_8, std::chrono::milliseconds(1500));
    EXPECT_EQ(e->bullet_move_type, EffectBulletMoveType::Immediate);
    // Exponent notation is read, and negative speeds are kept: -2.5e1 is -25. Text that is not a
    // number, as in row 2, gives 0.
    EXPECT_EQ(e->bullet_speed, -25.0f);
    // Move type 0 in row 2 and 4 in row 3 name no type, yet both rows remain effects.
    EXPECT_FALSE(db->get_effect(EffectId(2))->bullet_move_type);
    EXPECT_EQ(db->get_effect(EffectId(2))->bullet_speed, 0.0f);
    EXPECT_EQ(db->get_effect(EffectId(2))->value_6, 12u);
    EXPECT_FALSE(db->get_effect(EffectId(3))->bullet_move_type);
    EXPECT_FALSE(db->get_effect(EffectId(4)));

    EXPECT_EQ(db->effect_files[0]->text(), "3DDATA/EFFECT/ZERO.EFT");
    EXPECT_FALSE(db->get_effect_file(EffectFileId(1)));
    // Stored paths are in upper case with forward slashes, however the cell spells them.
    EXPECT_EQ(db->get_effect_file(EffectFileId(2))->text(), "3DDATA/EFFECT/TWO.EFT");
    const auto listed = db->iter_files();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].first, EffectFileId(2));
}

TEST(EffectDatabase, a_missing_table_fails) {
    TestData data;
    data.device().remove("3DDATA/STB/LIST_EFFECT.STB");
    const auto db = vosk_data_zarn::get_effect_database(data.vfs());
    ASSERT_FALSE(db);
    EXPECT_EQ(db.error().message(), "File 3DDATA/STB/LIST_EFFECT.STB not found");
}

} // namespace
