/*
 * Checks the quest database: quest texts, the quest table and the trigger scripts named by the
 * script list, along with the hash that triggers are looked up by. Tests replace single files in a
 * TestData set, run the loader and query the result by row, name or hash. A table that is missing
 * or broken makes the whole load fail, whereas a script that is missing or broken is left out and
 * the load goes on. Because the inputs are read side by side, the last tests pin down that errors
 * and warnings still come out as if they had been read in order.
 */
#include "vosk-data-zarn/src/quest_database.hpp"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "testing/files/qsd_writer.hpp"
#include "vosk-core/src/log.hpp"
#include "vosk-data-zarn/tests/test_data.hpp"

namespace {

using namespace vosk_data;
using vosk_data_zarn_test::TestData;
using vosk_testing_files::StbTable;

// Builds a script file with a single group whose triggers keep the given order. The number beside
// each name is its check-next flag, which links a trigger to the one after it; conditions and
// actions stay empty.
vosk_testing_files::Bytes qsd(std::vector<std::pair<std::string, std::uint8_t>> triggers) {
    vosk_testing_files::QsdFixture fixture;
    fixture.groups.emplace_back();
    for (auto& [name, check_next] : triggers) {
        fixture.groups.back().triggers.push_back({name, check_next, {}, {}});
    }
    return vosk_testing_files::write_qsd(fixture);
}

TEST(QuestTriggerHash, is_the_raw_name_hash) {
    EXPECT_EQ(QuestTriggerHash::from("").hash, 0u);
    EXPECT_EQ(QuestTriggerHash::from("abc"), QuestTriggerHash::from("ABC"));
    // Case is folded but the separators are not unified, so this hash must not go through path
    // normalisation.
    EXPECT_NE(QuestTriggerHash::from("a/b"), QuestTriggerHash::from("a\\b"));
    EXPECT_EQ(QuestTriggerHash::from("q-01").hash, vosk_file_readers::FileNameHash::hash_text("q-01"));
}

TEST(QuestDatabase, quests_and_strings) {
    TestData data;
    StbTable strings(4, 2);
    // Column 1 holds the text. Row 3 has a cell only in column 0 and row 1 has none, so neither
    // yields a string.
    strings.set(0, 1, "zero").set(2, 1, "two").set(3, 0, "no text");
    // This table is written with wide strings, unlike the tables set through set_table, so the
    // loader has to read it in that form.
    data.device().add("3DDATA/QUESTDATA/QUEST_S.STB", vosk_testing_files::write_stb(strings, {.wide_strings = true}));
    StbTable quests(6, 3);
    // The last column holds the string key that makes a row a quest, and column 1 holds the time
    // limit in world ticks.
    quests.set(0, 2, "Q001").set(0, 1, "600");
    // A limit of 0, a negative one and a blank one all mean that the quest has no limit, not that
    // it ends at once.
    quests.set(1, 1, "0").set(1, 2, "Q001");
    // The key need not resolve: the quest exists with an empty name.
    quests.set(2, 1, "-1").set(2, 2, "missing");
    quests.set(3, 2, "Q001");
    quests.set(4, 1, "600");
    data.set_table("3DDATA/STB/LIST_QUEST.STB", quests);
    const auto db = vosk_data_zarn::get_quest_database(data.vfs(), data.strings()).value();

    EXPECT_EQ(db->get_quest_string(0), "zero");
    EXPECT_EQ(db->get_quest_string(2), "two");
    EXPECT_FALSE(db->get_quest_string(1));
    EXPECT_FALSE(db->get_quest_string(3));
    ASSERT_EQ(db->quests.size(), 6u);
    const QuestData& first = *db->get_quest(0);
    EXPECT_EQ(first.time_limit, WorldTicks(600));
    EXPECT_EQ(first.name, "First Steps");
    EXPECT_EQ(first.description, "Talk to the villager.");
    EXPECT_EQ(first.message_1, "Go on.");
    EXPECT_EQ(first.message_2, "Done.");
    EXPECT_FALSE(db->get_quest(1)->time_limit);
    EXPECT_FALSE(db->get_quest(2)->time_limit);
    EXPECT_EQ(db->get_quest(2)->name, "");
    EXPECT_FALSE(db->get_quest(3)->time_limit);
    EXPECT_FALSE(db->get_quest(4)); // no key in the last column
    EXPECT_FALSE(db->get_quest(5));

    // A table without columns has no last column to take a key from. It must load as three empty
    // quests instead of failing or reading a cell that is not there.
    data.set_table("3DDATA/STB/LIST_QUEST.STB", StbTable(3, 0));
    const auto empty = vosk_data_zarn::get_quest_database(data.vfs(), data.strings()).value();
    EXPECT_EQ(empty->quests.size(), 3u);
    EXPECT_FALSE(empty->get_quest(0) || empty->get_quest(1) || empty->get_quest(2));
}

TEST(QuestDatabase, triggers_by_name_and_hash) {
    TestData data;
    // "Shared" and "shared" are separate names with one hash, so this script adds three names but
    // two hashes.
    data.device().add("3DDATA/QUESTDATA/A.QSD", qsd({{"open", 0}, {"Shared", 0}, {"shared", 0}}));
    data.device().add("3DDATA/QUESTDATA/B.QSD", qsd({{"open", 1}}));
    data.device().add("3DDATA/QUESTDATA/BROKEN.QSD", vosk_testing_files::Bytes{1});
    StbTable files(5, 1);
    files.set(0, 0, "3DDATA/QUESTDATA/A.QSD").set(1, 0, "3DDATA/QUESTDATA/B.QSD");
    // Neither the one-byte file nor the one that does not exist may stop the load; the scripts
    // around them still count.
    files.set(2, 0, "3DDATA/QUESTDATA/BROKEN.QSD").set(3, 0, "3DDATA/QUESTDATA/MISSING.QSD");
    // Listing A.QSD a second time must not add entries: the same three names are found again.
    files.set(4, 0, "3DDATA/QUESTDATA/A.QSD");
    data.set_table("3DDATA/STB/LIST_QUESTDATA.STB", files);
    const auto db = vosk_data_zarn::get_quest_database(data.vfs(), data.strings()).value();

    EXPECT_EQ(db->triggers_by_name.size(), 3u);
    ASSERT_TRUE(db->get_trigger_by_name("open"));
    EXPECT_TRUE(db->get_trigger_by_name("Shared"));
    EXPECT_TRUE(db->get_trigger_by_name("shared"));
    // The name lookup is exact in case, while the hash lookup on the next line finds the same
    // trigger from "OPEN".
    EXPECT_FALSE(db->get_trigger_by_name("OPEN"));
    EXPECT_EQ(db->get_trigger_by_hash(QuestTriggerHash::from("OPEN")), db->get_trigger_by_name("open"));
    // Names differing only in case share a hash: one of them is reachable by it.
    const auto* by_hash = db->get_trigger_by_hash(QuestTriggerHash::from("shared"));
    ASSERT_TRUE(by_hash);
    EXPECT_TRUE(by_hash->name == "Shared" || by_hash->name == "shared");
    EXPECT_EQ(db->triggers_by_hash.size(), 2u);
    EXPECT_FALSE(db->get_trigger_by_hash(QuestTriggerHash::from("nothing")));
}

TEST(QuestDatabase, the_later_file_wins) {
    TestData data;
    data.device().add("3DDATA/QUESTDATA/A.QSD", qsd({{"open", 0}}));
    data.device().add("3DDATA/QUESTDATA/B.QSD", qsd({{"open", 1}, {"next", 0}}));
    StbTable files(2, 1);
    // Row order in this list decides which script is later, and so which "open" is kept.
    files.set(0, 0, "3DDATA/QUESTDATA/A.QSD").set(1, 0, "3DDATA/QUESTDATA/B.QSD");
    data.set_table("3DDATA/STB/LIST_QUESTDATA.STB", files);
    const auto db = vosk_data_zarn::get_quest_database(data.vfs(), data.strings()).value();
    // Only B's "open" checks the next trigger, so it names "next".
    EXPECT_EQ(db->get_trigger_by_name("open")->next_trigger_name, "next");
}

TEST(QuestDatabase, a_missing_table_fails) {
    for (const char* path :
         {"3DDATA/QUESTDATA/QUEST_S.STB", "3DDATA/STB/LIST_QUEST.STB", "3DDATA/STB/LIST_QUESTDATA.STB"}) {
        // Each round removes one table from fresh data, so the error must name that path and no
        // other.
        TestData data;
        data.device().remove(path);
        const auto db = vosk_data_zarn::get_quest_database(data.vfs(), data.strings());
        ASSERT_FALSE(db) << path;
        EXPECT_EQ(db.error().message(), fmt::format("File {} not found", path));
    }
}

TEST(QuestDatabase, a_broken_table_before_the_scripts_hides_their_warnings) {
    // The scripts are read beside the two tables, but read one after another they would never have
    // been opened: neither the unknown record nor the unreadable script is reported.
    vosk_testing_files::QsdFixture unknown_record;
    unknown_record.groups.emplace_back();
    // A single action record with an opcode the reader does not know. It costs a warning when the
    // script is read, not the script itself.
    unknown_record.groups.back().triggers.push_back(
        {"t", 0, {}, {vosk_testing_files::QsdFixtureRecord{0x1F, {}, std::nullopt}}});
    StbTable files(2, 1);
    files.set(0, 0, "3DDATA/QUESTDATA/UNKNOWN.QSD").set(1, 0, "3DDATA/QUESTDATA/BROKEN.QSD");
    // The sample set supplies valid table bytes that can be cut short below.
    const auto sample = vosk_testing_sample_data::build_sample_data(vosk_testing_sample_data::SampleSize::Small);
    for (const char* cut : {"", "3DDATA/QUESTDATA/QUEST_S.STB", "3DDATA/STB/LIST_QUEST.STB"}) {
        TestData data;
        data.device().add("3DDATA/QUESTDATA/UNKNOWN.QSD", vosk_testing_files::write_qsd(unknown_record));
        data.device().add("3DDATA/QUESTDATA/BROKEN.QSD", vosk_testing_files::Bytes{1});
        data.set_table("3DDATA/STB/LIST_QUESTDATA.STB", files);
        const bool intact = *cut == '\0';
        if (!intact) {
            vosk_testing_files::Bytes bytes = sample.files.at(cut);
            // Half a file is still found but cannot be parsed, which separates this case from the
            // missing tables tested above.
            bytes.resize(bytes.size() / 2);
            data.device().add(cut, bytes);
        }
        // The strings are fetched before the capture starts, so anything logged while fetching
        // them stays out of the counts.
        const auto strings = data.strings();
        const vosk_core::LogCapture log;
        const auto db = vosk_data_zarn::get_quest_database(data.vfs(), strings);
        // With both tables whole, each script problem is reported exactly once. With either table
        // cut, the load fails and both warnings must be held back, even though the scripts may
        // already have been read.
        const std::size_t warnings = intact ? 1 : 0;
        EXPECT_EQ(log.count("Unimplemented QSD action opcode: 1F", spdlog::level::warn), warnings) << cut;
        EXPECT_EQ(log.count("Failed to parse 3DDATA/QUESTDATA/BROKEN.QSD", spdlog::level::warn), warnings) << cut;
        // This has to be an assertion: the error below may only be read when there is no value.
        ASSERT_EQ(db.has_value(), intact) << cut;
        if (!intact) {
            EXPECT_NE(db.error().full_text().find(cut), std::string::npos) << db.error().full_text();
        }
    }
}

} // namespace

TEST(QuestDatabase, of_several_missing_tables_the_first_in_reading_order_decides) {
    // The tables are read side by side; whichever fails first in time, the reading order decides.
    const std::pair<std::vector<const char*>, const char*> cases[] = {
        {{"3DDATA/STB/LIST_QUESTDATA.STB", "3DDATA/QUESTDATA/QUEST_S.STB"}, "3DDATA/QUESTDATA/QUEST_S.STB"},
        {{"3DDATA/STB/LIST_QUESTDATA.STB", "3DDATA/STB/LIST_QUEST.STB"}, "3DDATA/STB/LIST_QUEST.STB"},
        {{"3DDATA/STB/LIST_QUEST.STB", "3DDATA/QUESTDATA/QUEST_S.STB", "3DDATA/STB/LIST_QUESTDATA.STB"},
         "3DDATA/QUESTDATA/QUEST_S.STB"},
    };
    // The first member lists the files to remove, the second the path the error must name. The
    // expected order is QUEST_S.STB, then LIST_QUEST.STB, then LIST_QUESTDATA.STB, and the removal
    // lists deliberately run against it.
    for (const auto& [removed, first] : cases) {
        TestData data;
        for (const char* path : removed) {
            data.device().remove(path);
        }
        const auto db = vosk_data_zarn::get_quest_database(data.vfs(), data.strings());
        ASSERT_FALSE(db) << first;
        EXPECT_EQ(db.error().message(), fmt::format("File {} not found", first));
    }
}
