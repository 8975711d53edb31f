/*
 * Checks how the NPC database is assembled from the NPC table, the model list with its motion
 * files, the event table and the sell table. Each test starts from its own TestData, a working set
 * of files, and overwrites or removes just the files it is about, so the rest of the load still
 * succeeds. The loader then runs against that virtual file system and the finished database is
 * queried by id, name or row index. A file has to be replaced before the loader is called, because
 * the database is built in that call.
 */
#include "vosk-data-zarn/src/npc_database.hpp"

#include <gtest/gtest.h>

#include "testing/files/chr_writer.hpp"
#include "testing/files/zmo_writer.hpp"
#include "vosk-data-zarn/tests/test_data.hpp"

namespace {

using namespace vosk_data;
using vosk_data_zarn_test::TestData;
using vosk_testing_files::StbTable;

// Installs the given NPC table and loads the database in one step. The result is unwrapped with
// value() and no check, so this helper suits only tests whose load must succeed; failing loads
// call the loader directly.
std::shared_ptr<const NpcDatabase> build_npcs(TestData& data, const StbTable& npcs, NpcDatabaseOptions options = {}) {
    data.set_table("3DDATA/STB/LIST_NPC.STB", npcs);
    return vosk_data_zarn::get_npc_database(data.vfs(), data.strings(), options).value();
}

// With no models listed, the table rows alone decide which NPCs exist. A model entry can define a
// record by itself, as the motion test shows, so a sample list left in place could fill rows that
// are meant to stay empty.
void set_empty_model_list(TestData& data) {
    data.device().add("3DDATA/NPC/LIST_NPC.CHR", vosk_testing_files::write_chr({}));
}

TEST(NpcDatabase, rows_that_define_a_record) {
    TestData data;
    set_empty_model_list(data);
    // Rows 0 to 5 exist. Row 5 stays blank and id 99 lies past the end, so both kinds of absent
    // NPC are looked up below.
    StbTable npcs(6, 46);
    npcs.set(0, 40, "1").set(0, 2, "5");  // row 0 is never a record
    npcs.set(1, 16, "0").set(1, 2, "77"); // an AI index of 0 alone defines nothing
    npcs.set(2, 16, "7");                 // AI-only: a record with defaults
    // A key without a string still defines the record: the name stays empty and the level is read
    // as usual.
    npcs.set(3, 40, "no-such-key").set(3, 7, "12");
    npcs.set(4, 40, "2");
    const auto db = build_npcs(data, npcs);

    EXPECT_FALSE(db->npcs[0]);
    EXPECT_FALSE(db->get_npc(NpcId(1)));
    const NpcData* ai_only = db->get_npc(NpcId(2));
    ASSERT_TRUE(ai_only);
    EXPECT_EQ(ai_only->ai_file_index, 7u);
    EXPECT_EQ(ai_only->name, "");
    EXPECT_TRUE(ai_only->motions.empty());
    EXPECT_EQ(ai_only->scale, 1.0f);
    EXPECT_EQ(ai_only->level, 0);
    EXPECT_EQ(db->get_npc(NpcId(3))->name, "");
    EXPECT_EQ(db->get_npc(NpcId(3))->level, 12);
    EXPECT_EQ(db->get_npc(NpcId(4))->name, "Forest Wolf");
    EXPECT_FALSE(db->get_npc(NpcId(5)));
    EXPECT_FALSE(db->get_npc(NpcId(99)));
    // Iteration has to skip the empty slots and keep table order, so rows 0, 1 and 5 leave no
    // trace in the ids.
    std::vector<std::uint16_t> ids;
    for (const NpcData* npc : db->iter()) {
        ids.push_back(npc->id.get());
    }
    EXPECT_EQ(ids, (std::vector<std::uint16_t>{2, 3, 4}));
}

TEST(NpcDatabase, cell_rules) {
    struct Case {
        std::string scale_cell;
        float scale;
    };
    // The scale cell is a percentage: 150 gives 1.5. Text and negative numbers fall back to 1.0,
    // while an explicit 0 is a valid value and stays 0.
    const Case cases[] = {{"", 1.0f}, {"abc", 1.0f}, {"-5", 1.0f}, {"0", 0.0f}, {"150", 1.5f}};
    TestData data;
    set_empty_model_list(data);
    StbTable npcs(std::size(cases) + 1, 46);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Case i goes to row i + 1 because row 0 never becomes a record. The name key in column 40
        // is what makes the row one.
        npcs.set(i + 1, 40, "1").set(i + 1, 4, cases[i].scale_cell);
    }
    // Row 1 also carries the other cell rules. Several columns feed two fields at once, so one
    // cell can be expected under two names below.
    npcs.set(1, 39, "255128000").set(1, 18, "6").set(1, 20, "-4").set(1, 21, "3").set(1, 22, "0");
    npcs.set(1, 23, "+9").set(1, 24, "70000").set(1, 15, "-1").set(1, 27, "999").set(1, 29, "8");
    npcs.set(1, 30, "4").set(1, 33, "x").set(1, 41, "talk-trigger").set(1, 42, "-3");
    const auto db = build_npcs(data, npcs);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(db->get_npc(NpcId(static_cast<std::uint16_t>(i + 1)))->scale, cases[i].scale) << cases[i].scale_cell;
    }
    const NpcData& npc = *db->get_npc(NpcId(1));
    // The colour cell packs three decimal digits per channel: 255128000 splits into 255, 128 and
    // 0, each divided by 255.
    EXPECT_EQ(npc.color, (std::array<float, 3>{1.0f, 128.0f / 255.0f, 0.0f}));
    EXPECT_EQ(db->get_npc(NpcId(2))->color, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
    // Column 18 supplies both the drop table and the minimap icon.
    EXPECT_EQ(npc.drop_table_index, 6u);
    EXPECT_EQ(npc.minimap_icon_index, 6u);
    // Column 20 is read twice: the signed rate keeps -4, while the unsigned index cannot hold it
    // and becomes 0.
    EXPECT_EQ(npc.drop_item_rate, -4);
    EXPECT_EQ(npc.column_20_index, 0u);
    // Column 21 is both the summon points and the first store tab. Of the tabs after it, 0 means
    // none, "+9" parses as 9, and 70000 does not fit a 16-bit id and is dropped instead of
    // wrapping.
    EXPECT_EQ(npc.summon_points, 3u);
    EXPECT_EQ(npc.store_tabs[0], NpcStoreTabId(3));
    EXPECT_FALSE(npc.store_tabs[1]);
    EXPECT_EQ(npc.store_tabs[2], NpcStoreTabId(9));
    EXPECT_FALSE(npc.store_tabs[3]);
    EXPECT_TRUE(npc.is_attack_magic_damage);
    EXPECT_EQ(npc.marker, 999);
    EXPECT_EQ(npc.column_29_a, 8u);
    EXPECT_EQ(npc.column_29_b, 8u);
    EXPECT_EQ(npc.idle_sound_id, SoundId(4));
    EXPECT_FALSE(npc.hit_effect_id);
    EXPECT_EQ(npc.quest_trigger_name, "talk-trigger");
    EXPECT_EQ(npc.column_42, -3);
}

TEST(NpcDatabase, motions_from_the_model_list) {
    TestData data;
    vosk_file_readers::ChrFile chr;
    // The second path is empty and the third is in lower case, to show that paths are normalised
    // before they are stored.
    chr.motion_files = {"3DDATA/MOTION/STAND.ZMO", "", "3ddata/motion/run.zmo", "3DDATA/MOTION/BROKEN.ZMO"};
    vosk_file_readers::NpcModelData model;
    // Each pair is an action and an index into motion_files. Action 0 first points at the empty
    // path and then at STAND.ZMO, so the unusable entry must not block the usable one. Index 9 is
    // past the list, and action 2 leads to the broken file.
    model.motion_ids = {{0, 1}, {0, 0}, {5, 2}, {1, 9}, {2, 3}};
    chr.npcs.emplace(1, model);
    data.device().add("3DDATA/NPC/LIST_NPC.CHR", vosk_testing_files::write_chr(chr));
    vosk_file_readers::ZmoFile zmo;
    // 45 frames at 30 per second last 1.5 seconds, the 1500 ms expected below. The single event at
    // frame 10 is the one counted as an attack frame.
    zmo.fps = 30;
    zmo.num_frames = 45;
    zmo.frame_events.assign(45, 0);
    zmo.frame_events[10] = 10;
    data.device().add("3DDATA/MOTION/STAND.ZMO", vosk_testing_files::write_zmo(zmo));
    data.device().add("3DDATA/MOTION/RUN.ZMO", vosk_testing_files::write_zmo(zmo));
    data.device().add("3DDATA/MOTION/BROKEN.ZMO", vosk_testing_files::Bytes{1, 2});
    // Both rows are blank, so NPC 1 exists only because the model list has an entry for it.
    const StbTable npcs(2, 46);

    // Without frame data the broken motion file goes unnoticed: its motion is listed with the
    // other two and durations stay zero.
    const auto plain = build_npcs(data, npcs);
    const NpcData& npc = *plain->get_npc(NpcId(1));
    ASSERT_EQ(npc.motions.size(), 3u); // the empty path and the index past the list are left out
    EXPECT_EQ(plain->get_npc_motion(NpcId(1), 0)->path.text(), "3DDATA/MOTION/STAND.ZMO");
    EXPECT_EQ(plain->get_npc_action_motion(NpcId(1), NpcMotionAction::Run)->path.text(), "3DDATA/MOTION/RUN.ZMO");
    EXPECT_EQ(plain->get_npc_motion(NpcId(1), 0)->duration, std::chrono::nanoseconds(0));
    EXPECT_FALSE(plain->get_npc_motion(NpcId(1), 1));
    EXPECT_FALSE(plain->get_npc_motion(NpcId(2), 0));

    const auto framed = build_npcs(data, npcs, {.load_frame_data = true});
    EXPECT_EQ(framed->get_npc_motion(NpcId(1), 0)->duration, std::chrono::milliseconds(1500));
    EXPECT_EQ(framed->get_npc_motion(NpcId(1), 0)->total_attack_frames, 1u);
    EXPECT_FALSE(framed->get_npc_motion(NpcId(1), 2)); // a broken file leaves its motion out
    EXPECT_EQ(framed->get_npc(NpcId(1))->motions.size(), 2u);
}

TEST(NpcDatabase, conversations) {
    TestData data;
    StbTable events(4, 4);
    // Both TALK rows carry different cells. The later row must replace the earlier one whole, so
    // the "a" of row 0 may not show up in the result.
    events.set_row_name(0, "TALK").set(0, 0, "a").set(0, 3, "3DDATA/EVENT/FIRST.CON");
    events.set_row_name(1, "TALK").set(1, 3, "3DDATA/EVENT/SECOND.CON");
    events.set_row_name(2, "SILENT").set(2, 0, "b");
    events.set_row_name(3, "SHOP").set(3, 3, "3DDATA/EVENT/SHOP.CON");
    data.set_table("3DDATA/STB/LIST_EVENT.STB", events);
    const auto db = vosk_data_zarn::get_npc_database(data.vfs(), data.strings(), {}).value();
    ASSERT_TRUE(db->get_conversation("TALK"));
    EXPECT_EQ(*db->get_conversation("TALK"), (NpcConversationData{"", "", "", "3DDATA/EVENT/SECOND.CON", 1}));
    EXPECT_FALSE(db->get_conversation("SILENT"));
    // The lookup by number takes the row index in the event table, not a running count of kept
    // conversations.
    EXPECT_EQ(db->find_conversation(3)->filename, "3DDATA/EVENT/SHOP.CON");
    EXPECT_FALSE(db->find_conversation(0)); // replaced by the later row
    EXPECT_FALSE(db->find_conversation(2)); // empty column 3
    EXPECT_FALSE(db->find_conversation(9));
}

TEST(NpcDatabase, store_tab_cells) {
    TestData data;
    StbTable sell(4, 9);
    sell.set(0, 2, "3005");
    // Goods start at column 2, so the slot is the column minus 2. A cell holds type times 1000
    // plus item number: 3005 is type 3, item 5. Item 0 (3000), type 0 (999), type 15 (15001),
    // negatives and text are dropped, and 14002 in column 8 lands in slot 6 because dropped cells
    // keep their slots.
    sell.set(1, 1, "2").set(1, 2, "3005").set(1, 3, "3000").set(1, 4, "999").set(1, 5, "15001");
    sell.set(1, 6, "-3005").set(1, 7, "abc").set(1, 8, "14002");
    sell.set(2, 1, "1").set(2, 2, "0").set(2, 3, "x");
    sell.set(3, 2, "1001");
    data.set_table("3DDATA/STB/LIST_SELL.STB", sell);
    const auto db = vosk_data_zarn::get_npc_database(data.vfs(), data.strings(), {}).value();
    const NpcStoreTabData* tab = db->get_store_tab(NpcStoreTabId(1));
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->name, "Shelf 2");
    EXPECT_EQ(tab->items, (std::vector<std::pair<std::uint16_t, ItemReference>>{{0, {ItemType::Body, 5}},
                                                                                {6, {ItemType::Vehicle, 2}}}));
    EXPECT_EQ(tab->find_item(6), (ItemReference{ItemType::Vehicle, 2}));
    EXPECT_FALSE(tab->find_item(1)) << "an empty slot between two goods";
    EXPECT_FALSE(tab->find_item(7)) << "a slot past the last good";
    // Row 2 has a name key but no valid good, so no tab is made for it.
    EXPECT_FALSE(db->get_store_tab(NpcStoreTabId(2)));
    EXPECT_EQ(db->get_store_tab(NpcStoreTabId(3))->name, ""); // no name cell
    // Just rows 1 and 3 remain; row 0 holds a valid good and is still not a tab.
    EXPECT_EQ(db->store_tabs.size(), 2u);
}

TEST(NpcDatabase, a_missing_file_fails) {
    for (const char* path : {"3DDATA/NPC/LIST_NPC.CHR", "3DDATA/STB/LIST_NPC.STB", "3DDATA/STB/LIST_EVENT.STB",
                             "3DDATA/STB/LIST_SELL.STB"}) {
        // Fresh data in each round means that exactly one file is missing, so the error can be
        // tied to that path.
        TestData data;
        data.device().remove(path);
        const auto db = vosk_data_zarn::get_npc_database(data.vfs(), data.strings(), {});
        ASSERT_FALSE(db) << path;
        EXPECT_EQ(db.error().message(), fmt::format("File {} not found", path));
    }
}

} // namespace

TEST(NpcDatabase, a_large_table_has_every_row_in_its_own_place) {
    // Large enough that its rows are built in several ranges side by side.
    TestData data;
    set_empty_model_list(data);
    constexpr std::size_t rows = 1500;
    StbTable npcs(rows, 46);
    for (std::size_t row = 0; row < rows; ++row) {
        // Rows 3, 10, 17 and so on stay blank. The others store their own row number as level, so
        // a record built from the wrong row is caught by its level even if its id looks right.
        if (row % 7 != 3) {
            npcs.set(row, 16, "7").set(row, 7, std::to_string(row));
        }
    }
    const auto db = build_npcs(data, npcs);
    // The size includes the gaps: a blank row keeps an empty slot, which is why an id can index
    // the list directly.
    ASSERT_EQ(db->npcs.size(), rows);
    EXPECT_FALSE(db->npcs[0]);
    for (std::size_t row = 1; row < rows; ++row) {
        const NpcData* npc = db->get_npc(NpcId(static_cast<std::uint16_t>(row)));
        ASSERT_EQ(npc != nullptr, row % 7 != 3) << row;
        if (npc) {
            EXPECT_EQ(npc->id.get(), row);
            EXPECT_EQ(npc->level, static_cast<std::int32_t>(row));
        }
    }
}
