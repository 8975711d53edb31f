/*
 * Checks the two-step motion lookup: an action row and a weapon motion type select a cell of
 * TYPE_MOTION.STB, and the number in that cell selects a row of FILE_MOTION.STB, where the body
 * column picks the file. The tests cover the fallbacks at both steps, the optional reading of
 * frame data from ZMO files, and a missing table. The small tables come from one shared helper.
 */
#include "vosk-data-zarn/src/character_motion_database.hpp"

#include <gtest/gtest.h>

#include "testing/files/zmo_writer.hpp"
#include "vosk-data-zarn/tests/test_data.hpp"

namespace {

using namespace vosk_data;
using vosk_data_zarn_test::TestData;
using vosk_testing_files::StbTable;
using Action = CharacterMotionAction;

// Motion index m of body column c is "M<m>_<c>"; list 1 lacks motion 2.
TestData motion_data() {
    TestData data;
    StbTable files(4, 2);
    for (std::size_t m = 0; m < 4; ++m) {
        files.set(m, 0, fmt::format("M{}_0.ZMO", m));
        if (m != 2) {
            files.set(m, 1, fmt::format("M{}_1.ZMO", m));
        }
    }
    data.set_table("3DDATA/STB/FILE_MOTION.STB", files);
    StbTable indices(2, 3);
    indices.set(0, 0, "3").set(0, 1, "0").set(0, 2, "2");
    // Cells that are not plain 16-bit numbers: "x" is stored as 0, and 65537 wraps to 1 (65537 -
    // 65536).
    indices.set(1, 0, "1").set(1, 1, "x").set(1, 2, "65537");
    data.set_table("3DDATA/STB/TYPE_MOTION.STB", indices);
    return data;
}

std::string_view path_of(const MotionFileData* motion) {
    return motion ? motion->path.text() : "none";
}

TEST(CharacterMotionDatabase, lookups_fall_back_to_the_first_body_column_and_the_first_cell) {
    TestData data = motion_data();
    const auto db = vosk_data_zarn::get_character_motion_database(data.vfs(), {}).value();
    // Both rows lie end to end, three cells each, so row 1 starts at position 3.
    EXPECT_EQ(db.motion_indices, (std::vector<std::uint16_t>{3, 0, 2, 1, 0, 1}));
    EXPECT_EQ(db.character_action_rows[17], 17);
    EXPECT_EQ(db.vehicle_action_rows[7], 7);
    EXPECT_EQ(path_of(db.get_character_action_motion(Action::Stop1, 0, 0)), "M3_0.ZMO");
    EXPECT_EQ(path_of(db.get_character_action_motion(Action::Stop1, 0, 1)), "M3_1.ZMO");
    // There is no body column 2, so column 0 is used; the next line does the same because motion 2
    // is blank in column 1.
    EXPECT_EQ(path_of(db.get_character_action_motion(Action::Stop1, 0, 2)), "M3_0.ZMO");
    EXPECT_EQ(path_of(db.get_character_action_motion(Action::Stop1, 2, 1)), "M2_0.ZMO");
    // Cell 1 of row 0 holds 0. The plain lookup takes that as motion 0, while the find_first form
    // treats it as unset and goes back to the row's first cell, 3, giving M3_1.
    EXPECT_EQ(path_of(db.get_character_action_motion(Action::Stop1, 1, 1)), "M0_1.ZMO");
    EXPECT_EQ(path_of(db.find_first_character_action_motion(Action::Stop1, 1, 1)), "M3_1.ZMO");
    EXPECT_EQ(path_of(db.find_first_character_motion(1, 1, 0)), "M1_0.ZMO");
    // Walk's row lies beyond the two rows of this table.
    EXPECT_EQ(path_of(db.get_character_action_motion(Action::Walk, 0, 0)), "none");
    EXPECT_EQ(path_of(db.find_first_character_motion(2, 0, 0)), "none");
    // A weapon motion type past the table's columns names no cell of the action's row, not a cell
    // of the next action's.
    EXPECT_EQ(path_of(db.get_character_action_motion(Action::Stop1, 3, 0)), "none");
    // The find_first forms return to the first cell for a 0, but not for a column that does not
    // exist. Read as a flat position, column 4 would land on the 0 stored for "x" in row 1.
    EXPECT_EQ(path_of(db.find_first_character_action_motion(Action::Stop1, 4, 0)), "none");
    EXPECT_EQ(path_of(db.find_first_character_motion(0, 3, 1)), "none");
    // Frame data was not asked for, so the motions are listed with zero duration although none of
    // their files exist.
    EXPECT_EQ(db.get_character_action_motion(Action::Stop1, 0, 0)->duration, std::chrono::nanoseconds(0));
}

TEST(CharacterMotionDatabase, frame_data_gives_duration_and_drops_unreadable_files) {
    TestData data = motion_data();
    vosk_file_readers::ZmoFile motion;
    motion.fps = 30;
    motion.num_frames = 45;
    motion.frame_events = std::vector<std::uint16_t>(45, 0);
    motion.frame_events[10] = 21;
    motion.frame_events[20] = 10;
    data.device().add("M3_0.ZMO", vosk_testing_files::write_zmo(motion));
    const auto db = vosk_data_zarn::get_character_motion_database(data.vfs(), {.load_frame_data = true}).value();
    const MotionFileData* loaded = db.get_character_action_motion(Action::Stop1, 0, 0);
    ASSERT_TRUE(loaded);
    // 45 frames at 30 frames per second last 1.5 seconds. Events 21 and 10 both count as attack
    // frames; the 43 zero events do not.
    EXPECT_EQ(loaded->duration, std::chrono::milliseconds(1500));
    EXPECT_EQ(loaded->total_attack_frames, 2u);
    EXPECT_FALSE(db.motion_files[0][1]); // no such file
}

TEST(CharacterMotionDatabase, a_missing_table_fails) {
    TestData data;
    data.device().remove("3DDATA/STB/TYPE_MOTION.STB");
    const auto db = vosk_data_zarn::get_character_motion_database(data.vfs(), {});
    ASSERT_FALSE(db);
    EXPECT_EQ(db.error().message(), "File 3DDATA/STB/TYPE_MOTION.STB not found");
}

} // namespace
