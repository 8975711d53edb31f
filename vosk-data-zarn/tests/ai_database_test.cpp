/*
 * Checks that the AI database loads its strings and AIP files by table row, and that it fails when
 * either table is gone. Unreadable AIP files cost only their own rows.
 */
#include "vosk-data-zarn/src/ai_database.hpp"

#include <gtest/gtest.h>

#include "testing/files/aip_writer.hpp"
#include "vosk-data-zarn/tests/test_data.hpp"

namespace {

using namespace vosk_data;
using vosk_data_zarn_test::TestData;
using vosk_testing_files::StbTable;

TEST(AiDatabase, strings_and_files) {
    TestData data;
    // The string is taken from column 1: row 0 has one, row 1 is blank, and row 2 has text only in
    // column 0, so rows 1 and 2 give no string.
    StbTable strings(3, 2);
    strings.set(0, 1, "Grr").set(2, 0, "no text");
    data.device().add("3DDATA/AI/AI_S.STB", vosk_testing_files::write_stb(strings, {.wide_strings = true}));
    vosk_testing_files::AipFixture aip;
    aip.idle_interval = 9;
    data.device().add("3DDATA/AI/GOOD.AIP", vosk_testing_files::write_aip(aip));
    data.device().add("3DDATA/AI/BROKEN.AIP", vosk_testing_files::Bytes{1, 2, 3});
    StbTable files(5, 1);
    files.set(0, 0, "3DDATA/AI/GOOD.AIP").set(1, 0, "3DDATA/AI/BROKEN.AIP").set(2, 0, "3DDATA/AI/MISSING.AIP");
    // Same file as row 0 in another spelling; lower case and backslashes still find it. Rows 0 and
    // 4 therefore load, which makes the two entries counted below.
    files.set(4, 0, "3ddata\\ai\\good.aip");
    data.set_table("3DDATA/STB/FILE_AI.STB", files);
    const auto db = vosk_data_zarn::get_ai_database(data.vfs()).value();

    EXPECT_EQ(db->get_ai_string(0), "Grr");
    EXPECT_FALSE(db->get_ai_string(1));
    EXPECT_FALSE(db->get_ai_string(2));
    EXPECT_EQ(db->aips.size(), 2u);
    ASSERT_TRUE(db->get_ai(0));
    EXPECT_EQ(db->get_ai(0)->idle_interval, std::chrono::seconds(9));
    EXPECT_TRUE(db->get_ai(4));
    EXPECT_FALSE(db->get_ai(1));
    EXPECT_FALSE(db->get_ai(2));
}

TEST(AiDatabase, a_missing_table_fails) {
    for (const char* path : {"3DDATA/AI/AI_S.STB", "3DDATA/STB/FILE_AI.STB"}) {
        // Fresh data on each pass, so exactly one table is missing at a time.
        TestData data;
        data.device().remove(path);
        const auto db = vosk_data_zarn::get_ai_database(data.vfs());
        ASSERT_FALSE(db) << path;
        EXPECT_EQ(db.error().message(), fmt::format("File {} not found", path));
    }
}

} // namespace
