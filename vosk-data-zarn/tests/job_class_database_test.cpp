/*
 * Checks how class rows become job classes with a list of jobs and a name looked up by key. A row
 * counts only if at least one job cell is usable, and row 0 is skipped even then.
 */
#include "vosk-data-zarn/src/job_class_database.hpp"

#include <gtest/gtest.h>

#include "vosk-data-zarn/tests/test_data.hpp"

namespace {

using namespace vosk_data;
using vosk_data_zarn_test::TestData;
using vosk_testing_files::StbTable;

TEST(JobClassDatabase, rows_and_job_cells) {
    TestData data;
    StbTable classes(5, 10);
    classes.set(0, 1, "1");
    // Job 0 is a real job and is kept; "-1" and "abc" are passed over without leaving a gap, so
    // the list is 11, 0.
    classes.set(1, 3, "11").set(1, 7, "0").set(1, 1, "-1").set(1, 2, "abc").set(1, 9, "2");
    classes.set(2, 9, "1"); // a name but no jobs
    classes.set(3, 1, "5").set(3, 9, "missing");
    data.set_table("3DDATA/STB/LIST_CLASS.STB", classes);
    const auto db = vosk_data_zarn::get_job_class_database(data.vfs(), data.strings()).value();

    EXPECT_FALSE(db->job_classes[0]);
    const JobClassData& one = *db->get_job_class(JobClassId(1));
    EXPECT_EQ(one.jobs, (FixedList<JobId, 8>{JobId(11), JobId(0)}));
    EXPECT_EQ(one.name, "Job Class 2");
    EXPECT_FALSE(db->get_job_class(JobClassId(2)));
    // An unknown name key leaves the name empty but keeps the class, since job 5 is valid.
    EXPECT_EQ(db->get_job_class(JobClassId(3))->name, "");
    EXPECT_FALSE(db->get_job_class(JobClassId(4)));
    EXPECT_FALSE(db->get_job_class(JobClassId(50)));
}

TEST(JobClassDatabase, a_missing_table_fails) {
    TestData data;
    data.device().remove("3DDATA/STB/LIST_CLASS.STB");
    const auto db = vosk_data_zarn::get_job_class_database(data.vfs(), data.strings());
    ASSERT_FALSE(db);
    EXPECT_EQ(db.error().message(), "File 3DDATA/STB/LIST_CLASS.STB not found");
}

} // namespace
