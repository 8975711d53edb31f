/*
 * Checks how status table rows become status effects and which rows are left out: row 0, rows
 * without a known type code, and rows whose number does not fit an id. Every table is loaded
 * through one helper and effects are read back by row number. Row 43 has a special role, because
 * the database hands it out through a lookup of its own, so tables with and without a usable row
 * 43 are tried.
 */
#include "vosk-data-zarn/src/status_effect_database.hpp"

#include <gtest/gtest.h>

#include "vosk-core/src/log.hpp"
#include "vosk-data-zarn/tests/test_data.hpp"

namespace {

using namespace vosk_data;
using vosk_data_zarn_test::TestData;
using vosk_testing_files::StbTable;

// Installs the table and unwraps the load unchecked, so it fits only tables that must load.
std::shared_ptr<const StatusEffectDatabase> build_status_effects(TestData& data, const StbTable& table) {
    data.set_table("3DDATA/STB/LIST_STATUS.STB", table);
    return vosk_data_zarn::get_status_effect_database(data.vfs(), data.strings()).value();
}

TEST(StatusEffectDatabase, rows_need_a_type_code_and_cells_take_their_rules) {
    TestData data;
    // 44 rows are the fewest that contain row 43.
    StbTable table(44, 21);
    table.set(0, 1, "1");
    table.set(1, 1, "2").set(1, 20, "ST001").set(1, 3, "7").set(1, 2, "x");
    // Columns 5 to 8 hold two pairs of effect and value. The first has no value and is dropped, so
    // the pair of 13 and 50 moves to the front of the list.
    table.set(1, 5, "12").set(1, 6, "").set(1, 7, "13").set(1, 8, "50").set(1, 10, "4");
    table.set(2, 1, "0");
    table.set(3, 1, "36");
    table.set(4, 1, "text");
    // 35 is accepted as a type where 36 in row 3 is not. Column 6 is also the plain apply value,
    // so -8 is read although column 5 names no effect.
    table.set(5, 1, "35").set(5, 3, "2").set(5, 2, "1").set(5, 6, "-8");
    table.set(43, 1, "3");
    // The summary line is a debug message, so the level must be set before the load.
    vosk_core::set_log_level("vosk_data_zarn::status_effect_database", spdlog::level::debug);
    vosk_core::LogCapture capture;
    const auto effects = build_status_effects(data, table);

    // Rows 1, 5 and 43 are counted. Row 0 has a valid type code and is still left out.
    EXPECT_EQ(capture.count("Loaded 3 status effects"), 1u);
    const StatusEffectData* poison = effects->get_status_effect(StatusEffectId(1));
    ASSERT_TRUE(poison);
    EXPECT_EQ(poison->status_effect_type, StatusEffectType::IncreaseMp);
    EXPECT_EQ(poison->name, "Sample Status 1");
    EXPECT_EQ(poison->message_2, "It ends.");
    EXPECT_EQ(poison->cleared_by, StatusEffectClearedByType::None);
    EXPECT_FALSE(poison->flag_2);
    EXPECT_EQ(poison->apply_status_effects,
              (FixedList<std::pair<StatusEffectId, std::int32_t>, 2>{{StatusEffectId(13), 50}}));
    EXPECT_EQ(poison->apply_value, 0);
    EXPECT_EQ(poison->effect_id, EffectId(4));
    for (std::uint16_t id : {2, 3, 4, 6}) {
        EXPECT_FALSE(effects->get_status_effect(StatusEffectId(id))) << id;
    }
    const StatusEffectData* revive = effects->get_status_effect(StatusEffectId(5));
    EXPECT_EQ(revive->status_effect_type, StatusEffectType::Revive);
    EXPECT_EQ(revive->cleared_by, StatusEffectClearedByType::Bad);
    EXPECT_TRUE(revive->flag_2);
    EXPECT_EQ(revive->apply_value, -8);
    EXPECT_EQ(revive->name, "");
    ASSERT_TRUE(effects->get_decrease_summon_life_status_effect());
    EXPECT_EQ(effects->get_decrease_summon_life_status_effect()->id, StatusEffectId(43));
}

TEST(StatusEffectDatabase, small_tables_and_a_missing_row_43) {
    TestData data;
    StbTable one(1, 21);
    one.set(0, 1, "1");
    // The only row is row 0, which never counts, so the list is empty but the load succeeds.
    EXPECT_TRUE(build_status_effects(data, one)->status_effects().empty());
    StbTable no_43(44, 21);
    // The row exists but its type code is unknown, so the special lookup must find nothing instead
    // of a half-filled effect.
    no_43.set(43, 1, "99");
    EXPECT_FALSE(build_status_effects(data, no_43)->get_decrease_summon_life_status_effect());

    data.device().remove("3DDATA/STB/LIST_STATUS.STB");
    const auto missing = vosk_data_zarn::get_status_effect_database(data.vfs(), data.strings());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "File 3DDATA/STB/LIST_STATUS.STB not found");
}

TEST(StatusEffectDatabase, rows_past_65535_are_skipped_instead_of_replacing_earlier_ids) {
    TestData data;
    // The last row is 65537, which cut to 16 bits is 1. Row 1 has a different type code, so the
    // check below tells which of the two rows holds the id.
    StbTable table(65538, 2);
    table.set(1, 1, "1");
    table.set(65537, 1, "2"); // would be id 1 again
    vosk_core::LogCapture capture;
    const auto effects = build_status_effects(data, table);
    ASSERT_TRUE(effects->get_status_effect(StatusEffectId(1)));
    EXPECT_EQ(effects->get_status_effect(StatusEffectId(1))->status_effect_type, StatusEffectType::IncreaseHp);
    // One warning covers all skipped rows, rather than one for each.
    EXPECT_EQ(capture.count("rows past 65535 are skipped", spdlog::level::warn), 1u);
}

} // namespace
