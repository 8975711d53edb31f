/*
 * Checks how rows of the skill table become skills: which rows count, how single cells are
 * converted, and how groups of columns are packed into lists of fixed capacity. Most tests make a
 * row valid first and then overwrite the cells under test, so the order of the set calls matters.
 * The table is installed and loaded in one step, and skills are read back by id, which equals the
 * row number. The closing tests cover an empty, a missing, a broken and a large table.
 */
#include "vosk-data-zarn/src/skill_database.hpp"

#include <gtest/gtest.h>

#include "vosk-core/src/log.hpp"
#include "vosk-data-zarn/tests/test_data.hpp"

namespace {

using namespace vosk_data;
using vosk_data_zarn_test::TestData;
using vosk_testing_files::StbTable;

// Makes index 86, the column of the string key, the last one in the table.
constexpr std::size_t skill_columns = 87;

// A row that defines a skill: an icon and a valid kind.
void valid_row(StbTable& table, std::size_t row) {
    table.set(row, 51, "1").set(row, 5, "3");
}

// Swaps in the skill table and loads it. The result is unwrapped unchecked, so tests that expect a
// failure call the loader themselves.
std::shared_ptr<const SkillDatabase> build(TestData& data, const StbTable& table) {
    data.set_table("3DDATA/STB/LIST_SKILL.STB", table);
    return vosk_data_zarn::get_skill_database(data.vfs(), data.strings()).value();
}

TEST(SkillDatabase, rows_need_an_icon_and_a_skill_type_and_row_0_is_never_a_skill) {
    TestData data;
    StbTable table(7, skill_columns);
    valid_row(table, 0);
    valid_row(table, 1);
    valid_row(table, 2);
    // Clearing the icon after valid_row leaves a row whose type is fine, so the icon alone is the
    // reason it is refused.
    table.set(2, 51, "");
    // 0 and 21 lie on either side of the valid type codes and "x" is no number; the icon stays
    // set, so only the type can refuse these rows.
    for (const auto& [row, type] : {std::pair{3u, "0"}, {4u, "21"}, {5u, "x"}}) {
        valid_row(table, row);
        table.set(row, 5, type);
    }
    valid_row(table, 6);
    table.set(6, 86, "NO_SUCH_KEY");
    const auto skills = build(data, table);
    EXPECT_EQ(skills->skills().size(), 7u);
    EXPECT_FALSE(skills->skills()[0]);
    EXPECT_TRUE(skills->get_skill(SkillId(1)));
    // Id 7 is one past the last row and must give nothing, like the refused rows.
    for (std::uint16_t id : {2, 3, 4, 5, 7}) {
        EXPECT_FALSE(skills->get_skill(SkillId(id))) << id;
    }
    EXPECT_EQ(skills->get_skill(SkillId(6))->name, "");
    EXPECT_EQ(skills->get_skill(SkillId(6))->description, "");
    // Rows 1 and 6 are left: a key that resolves to no text does not disqualify a skill.
    EXPECT_EQ(skills->iter().size(), 2u);
}

TEST(SkillDatabase, single_cells_take_their_rules) {
    TestData data;
    StbTable table(4, skill_columns);
    valid_row(table, 1);
    table.set(1, 86, "SK0001");
    // Speeds are percentages, so 150 is 1.5. The zeros in columns 53 and 55 must come out as speed
    // 1.0 and repeat count 1, since a zero there would stop the casting motion.
    table.set(1, 69, "150").set(1, 53, "0").set(1, 55, "0");
    // Cooldown cells count steps of 200 ms: 5 steps make the one second expected below.
    table.set(1, 20, "5");
    table.set(1, 15, "4").set(1, 29, "5");
    // These cells are read in more than one way. Column 6 is both the basic command and the cast
    // range. Columns 21 to 23 are a warp target (zone 12, y of -2 times 1000) and also an added
    // ability (code 12, value 3, rate -2).
    table.set(1, 6, "7").set(1, 21, "12").set(1, 22, "3").set(1, 23, "-2");
    table.set(1, 56, "").set(1, 57, "4");    // no effect: entry 0 absent even with a bone
    table.set(1, 59, "8").set(1, 60, "999"); // bone 999: none
    table.set(1, 62, "9").set(1, 63, "0");   // bone 0 names a bone
    table.set(1, 75, "999").set(1, 52, "0");
    valid_row(table, 2);
    // A cooldown group of 3 turns the same 5 steps into a group cooldown. Level 0 is kept as 0,
    // whereas the blank level cell of row 1 gives 1.
    table.set(2, 2, "0").set(2, 20, "5").set(2, 27, "3").set(2, 15, "-1");
    valid_row(table, 3);
    // Group 0 means no group, so the cooldown belongs to the skill itself.
    table.set(3, 27, "0").set(3, 20, "-4");
    const auto skills = build(data, table);

    const SkillData& s = *skills->get_skill(SkillId(1));
    EXPECT_EQ(s.name, "Sample Skill 1");
    EXPECT_EQ(s.description, "Does something useful.");
    EXPECT_EQ(s.level, 1u);
    EXPECT_EQ(s.action_motion_speed, 1.5f);
    EXPECT_EQ(s.casting_motion_speed, 1.0f);
    EXPECT_EQ(s.casting_repeat_motion_count, 1u);
    EXPECT_EQ(s.cooldown, (SkillCooldown{SkillCooldown::Skill{std::chrono::seconds(1)}}));
    EXPECT_EQ(s.damage_type, 0);
    EXPECT_EQ(s.action_mode, SkillActionMode::Stop);
    EXPECT_EQ(s.target_filter, SkillTargetFilter::SelfOnly);
    EXPECT_EQ(s.basic_command, SkillBasicCommand::DriveVehicle);
    EXPECT_EQ(s.cast_range, 7u);
    EXPECT_EQ(s.warp_zone_id, ZoneId(12));
    EXPECT_EQ(s.warp_zone_y, -2000.0f);
    EXPECT_EQ(s.add_ability[0], (SkillAddAbility{.rate = -2, .value = 3, .ability_type = AbilityType::Intelligence}));
    EXPECT_FALSE(s.casting_effects[0]);
    EXPECT_EQ(s.casting_effects[1], (SkillCastingEffect{EffectId(8), std::nullopt}));
    EXPECT_EQ(s.casting_effects[2], (SkillCastingEffect{EffectId(9), 0}));
    EXPECT_FALSE(s.hit_effect_dummy_bone_id);
    // Motion 0 is a real id here, so a zero cell must not be taken as absent.
    EXPECT_EQ(s.casting_motion_id, MotionId(0));

    const SkillData& grouped = *skills->get_skill(SkillId(2));
    EXPECT_EQ(grouped.level, 0u);
    EXPECT_EQ(grouped.cooldown, (SkillCooldown{SkillCooldown::Group{3, std::chrono::seconds(1)}}));
    EXPECT_EQ(grouped.damage_type, 0);
    // Negative counts are taken as 0, not as an enormous duration.
    EXPECT_EQ(skills->get_skill(SkillId(3))->cooldown, (SkillCooldown{SkillCooldown::Skill{{}}}));
}

TEST(SkillDatabase, paired_columns_and_fixed_capacity_lists_pack_in_column_order) {
    TestData data;
    StbTable table(2, skill_columns);
    valid_row(table, 1);
    table.set(1, 39, "12").set(1, 40, "");  // level missing: dropped
    table.set(1, 41, "15").set(1, 42, "3"); // becomes the first required skill
    table.set(1, 43, "0").set(1, 44, "2");  // skill 0: dropped
    table.set(1, 16, "64").set(1, 17, "5"); // no ability with code 64: dropped
    table.set(1, 18, "10").set(1, 19, "0"); // value 0 is kept
    // Each pair is an ability code and a value: code 2 with value 1, then code 11 with value 9.
    table.set(1, 45, "2").set(1, 46, "1").set(1, 47, "11").set(1, 48, "9");
    // Unknown class 999 and the text are skipped and the rest close up without gaps. Zero is a
    // class of its own here and is kept, unlike the zero in column 36 on the next line.
    table.set(1, 30, "211").set(1, 31, "999").set(1, 32, "212").set(1, 33, "0").set(1, 34, "x");
    table.set(1, 36, "0").set(1, 37, "4").set(1, 38, "6");
    const auto skills = build(data, table);

    const SkillData& s = *skills->get_skill(SkillId(1));
    EXPECT_EQ(s.required_skills, (FixedList<std::pair<SkillId, std::int32_t>, 3>{{SkillId(15), 3}}));
    EXPECT_EQ(s.use_abilities, (FixedList<std::pair<AbilityType, std::int32_t>, 2>{{AbilityType::Strength, 0}}));
    EXPECT_EQ(s.required_abilities, (FixedList<std::pair<AbilityType, std::int32_t>, 2>{{AbilityType::Gender, 1},
                                                                                        {AbilityType::Dexterity, 9}}));
    EXPECT_EQ(s.required_equipment_classes,
              (FixedList<ItemClass, 5>{ItemClass::Class211, ItemClass::Class212, ItemClass::Class0}));
    EXPECT_EQ(s.column_36_to_38_values, (FixedList<std::size_t, 3>{4, 6}));
    // Capacities match the columns read: three skill and level pairs in 39 to 44, five class cells
    // in 30 to 34. Checking them at compile time ties the list types to the table layout.
    static_assert(decltype(s.required_skills)::capacity() == 3);
    static_assert(decltype(s.required_equipment_classes)::capacity() == 5);
}

TEST(SkillDatabase, empty_table_gives_one_empty_element_and_a_missing_table_fails) {
    TestData data;
    // The load summary is logged at debug level, so the level has to be lowered before the load
    // for the capture to see it.
    vosk_core::set_log_level("vosk_data_zarn::skill_database", spdlog::level::debug);
    vosk_core::LogCapture capture;
    const auto skills = build(data, StbTable(0, skill_columns));
    // Even without rows the slot of row 0 exists, and the logged count includes such empty slots.
    EXPECT_EQ(skills->skills().size(), 1u);
    EXPECT_EQ(capture.count("Loaded 1 skills"), 1u);
    EXPECT_FALSE(skills->get_skill(SkillId(1)));

    data.device().remove("3DDATA/STB/LIST_SKILL.STB");
    const auto missing = vosk_data_zarn::get_skill_database(data.vfs(), data.strings());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "File 3DDATA/STB/LIST_SKILL.STB not found");
    // Four bytes are enough to find the file but not to read a table, so the message differs from
    // that of a missing file.
    data.device().add("3DDATA/STB/LIST_SKILL.STB", std::string_view("STB2"));
    const auto broken = vosk_data_zarn::get_skill_database(data.vfs(), data.strings());
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().message(), "Failed to read 3DDATA/STB/LIST_SKILL.STB");
}

} // namespace

TEST(SkillDatabase, a_large_table_has_every_row_in_its_own_place) {
    // Large enough that its rows are built in several ranges side by side.
    TestData data;
    constexpr std::size_t rows = 1500;
    StbTable table(rows, skill_columns);
    for (std::size_t row = 0; row < rows; ++row) {
        // Rows 2, 7, 12 and so on stay blank. The row number stored as level exposes a skill built
        // from another row's cells, and the blanks show whether slots have shifted.
        if (row % 5 != 2) {
            valid_row(table, row);
            table.set(row, 2, std::to_string(row));
        }
    }
    const auto skills = build(data, table);
    ASSERT_EQ(skills->skills().size(), rows);
    EXPECT_FALSE(skills->skills()[0]);
    for (std::size_t row = 1; row < rows; ++row) {
        const auto* skill = skills->get_skill(SkillId(static_cast<std::uint16_t>(row)));
        ASSERT_EQ(skill != nullptr, row % 5 != 2) << row;
        if (skill) {
            EXPECT_EQ(skill->id.get(), row);
            EXPECT_EQ(skill->level, row);
        }
    }
}
