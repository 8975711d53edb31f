/*
 * Checks that sky table rows turn into skyboxes with normalised paths and decoded colours. A row
 * counts only if its mesh cell is filled, and unlike in several other tables row 0 is a valid
 * entry. One list of colour cases is spread over two tables, because the first table needs some of
 * its colour columns for other checks.
 */
#include "vosk-data-zarn/src/skybox_database.hpp"

#include <gtest/gtest.h>

#include "vosk-data-zarn/tests/test_data.hpp"

namespace {

using namespace vosk_data;
using vosk_data_zarn_test::TestData;
using vosk_testing_files::StbTable;

TEST(SkyboxDatabase, rows_and_colour_cells) {
    struct Case {
        std::string cell;
        SkyboxColor color;
    };
    // A cell holds red, green and blue as decimal groups of three digits: 2003 is 0, 2, 3. The top
    // group is whatever lies above a million, so 4294967295 gives 4294, 967 and 295 with no
    // clamping to 1. A value that does not fit 32 bits, a negative or a blank gives opaque black.
    const Case cases[] = {
        {"0", {0, 0, 0, 1}},
        {"", {0, 0, 0, 1}},
        {"-1", {0, 0, 0, 1}},
        {"4294967296", {0, 0, 0, 1}},
        {"+2003", {0, 2 / 255.0f, 3 / 255.0f, 1}},
        {"255128064", {1, 128 / 255.0f, 64 / 255.0f, 1}},
        {"4294967295", {4294 / 255.0f, 967 / 255.0f, 295 / 255.0f, 1}},
    };
    TestData data;
    StbTable skies(3, 18);
    skies.set(0, 0, "sky\\zero.zms").set(0, 1, "DAY.DDS");
    // All cases are written from column 6 on, but the next statement overwrites columns 10 and 11.
    // Only the first four are therefore checked in this table.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        skies.set(0, 6 + i, cases[i].cell);
    }
    skies.set(0, 10, "1000000").set(0, 11, "2000000").set(0, 17, "3000");
    // Texture and colour are set but the mesh is not, so this row must give no skybox.
    skies.set(1, 1, "DAY.DDS").set(1, 6, "255000000");
    skies.set(2, 0, "TWO.ZMS");
    data.set_table("3DDATA/STB/LIST_SKY.STB", skies);
    const auto db = vosk_data_zarn::get_skybox_database(data.vfs()).value();

    const SkyboxData& zero = *db->get_skybox(SkyboxId(0));
    EXPECT_EQ(zero.mesh.text(), "SKY/ZERO.ZMS");
    EXPECT_EQ(zero.texture_day.text(), "DAY.DDS");
    EXPECT_EQ(zero.texture_night.text(), "");
    const SkyboxColor* colours[] = {&zero.map_ambient_color[0], &zero.map_ambient_color[1], &zero.map_ambient_color[2],
                                    &zero.map_ambient_color[3]};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(*colours[i], cases[i].color) << cases[i].cell;
    }
    // Columns 10 to 17 alternate ambient and diffuse; the last cases sit in them.
    EXPECT_EQ(zero.character_ambient_color[0], (SkyboxColor{1 / 255.0f, 0, 0, 1}));
    EXPECT_EQ(zero.character_diffuse_color[0], (SkyboxColor{2 / 255.0f, 0, 0, 1}));
    // Diffuse entry n sits in column 11 + 2n, so the last one, n = 3, comes from column 17.
    EXPECT_EQ(zero.character_diffuse_color[3], (SkyboxColor{0, 3 / 255.0f, 0, 1}));
    StbTable more(1, 18);
    more.set(0, 0, "M.ZMS");
    // Cases 4 to 6 move to columns 6 to 8 of a second table, where they are read as map ambient
    // colours.
    for (std::size_t i = 4; i < std::size(cases); ++i) {
        more.set(0, 6 + i - 4, cases[i].cell);
    }
    EXPECT_FALSE(db->get_skybox(SkyboxId(1)));
    EXPECT_TRUE(db->get_skybox(SkyboxId(2)));
    EXPECT_FALSE(db->get_skybox(SkyboxId(3)));

    data.set_table("3DDATA/STB/LIST_SKY.STB", more);
    const auto other = vosk_data_zarn::get_skybox_database(data.vfs()).value();
    for (std::size_t i = 4; i < std::size(cases); ++i) {
        EXPECT_EQ(other->get_skybox(SkyboxId(0))->map_ambient_color[i - 4], cases[i].color) << cases[i].cell;
    }
}

TEST(SkyboxDatabase, a_missing_table_fails) {
    TestData data;
    data.device().remove("3DDATA/STB/LIST_SKY.STB");
    const auto db = vosk_data_zarn::get_skybox_database(data.vfs());
    ASSERT_FALSE(db);
    EXPECT_EQ(db.error().message(), "File 3DDATA/STB/LIST_SKY.STB not found");
}

} // namespace
