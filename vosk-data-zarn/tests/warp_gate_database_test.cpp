/*
 * Builds the warp gate database from a small hand-made table and checks which rows become gates,
 * and that the build fails without the table.
 */
#include "vosk-data-zarn/src/warp_gate_database.hpp"

#include <gtest/gtest.h>

#include "vosk-data-zarn/tests/test_data.hpp"

namespace {

using namespace vosk_data;
using vosk_data_zarn_test::TestData;
using vosk_testing_files::StbTable;

TEST(WarpGateDatabase, rows_with_a_zone_and_a_position_name) {
    TestData data;
    StbTable warps(5, 3);
    // Row 0 is complete yet gives no gate, as the count of 2 shows.
    warps.set(0, 1, "1").set(0, 2, "start");
    warps.set(1, 1, "2").set(1, 2, "gate");
    // Zone 0 is no zone, so the row is dropped despite its name; row 3 is dropped for lacking one.
    warps.set(2, 1, "0").set(2, 2, "gate");
    warps.set(3, 1, "3");
    // A leading plus sign is accepted: "+4" reads as zone 4.
    warps.set(4, 1, "+4").set(4, 2, "exit");
    data.set_table("3DDATA/STB/WARP.STB", warps);
    const auto db = vosk_data_zarn::get_warp_gate_database(data.vfs()).value();

    EXPECT_EQ(db->warp_gates.size(), 2u);
    EXPECT_EQ(*db->get_warp_gate(WarpGateId(1)), (WarpGateData{ZoneId(2), "gate"}));
    EXPECT_EQ(*db->get_warp_gate(WarpGateId(4)), (WarpGateData{ZoneId(4), "exit"}));
    // Id 5 lies just past the five rows.
    for (std::uint16_t absent : {0, 2, 3, 5}) {
        EXPECT_FALSE(db->get_warp_gate(WarpGateId(absent))) << absent;
    }
}

TEST(WarpGateDatabase, a_missing_table_fails) {
    TestData data;
    data.device().remove("3DDATA/STB/WARP.STB");
    EXPECT_FALSE(vosk_data_zarn::get_warp_gate_database(data.vfs()));
}

} // namespace
