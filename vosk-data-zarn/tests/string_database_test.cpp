/*
 * Builds string databases from the in-memory sample tree, with tables replaced or removed per
 * test, and checks the names they give. Getters are tried by enumeration value, by number and by
 * text key, since each takes its own way to a table key. A database reflects the files as they
 * stood when it was built, so every test changes the device first and calls strings() afterwards,
 * and calls it again after a further change. The last tests cover a table that is absent or
 * unreadable, and the client texts drawn from the general table.
 */
#include "vosk-data-zarn/src/string_database.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "testing/files/stl_writer.hpp"
#include "vosk-core/src/log.hpp"
#include "vosk-data-zarn/tests/test_data.hpp"
#include "vosk-data/src/client_strings.hpp"

namespace {

using namespace vosk_data;
using vosk_data_zarn_test::TestData;
using vosk_testing_files::StlTable;

// The key is the code used in the data files, not the name or position of the enumerator:
// BasicAction finds the entry under "1", Strength the one under "10".
TEST(StringDatabase, enumeration_names_use_the_edition_code_as_key) {
    TestData data;
    StlTable skill_types;
    skill_types.add("1", 1, {"First Kind", "", "", ""});
    // A second entry under "0", added after "1", would show up if the getter used the wrong code
    // or simply took the first row.
    skill_types.add("0", 1, {"Kind Zero", "", "", ""});
    data.device().add("3DDATA/STB/STR_SKILLTYPE.STL", vosk_testing_files::write_stl(skill_types));
    // Tables of their own, so that the names stand under the codes this test expects.
    for (const char* file : {"STR_SKILLTARGET", "STR_CLAN", "STR_ABILITY"}) {
        StlTable names;
        for (const char* key : {"0", "1", "9", "10", "11"}) {
            // Each text holds both its table and its key, as in "STR_ABILITY 10", so a getter that
            // reads the wrong table or the wrong code gives a visibly different text.
            names.add(key, 1, {fmt::format("{} {}", file, key), "", "", ""});
        }
        data.device().add(fmt::format("3DDATA/STB/{}.STL", file), vosk_testing_files::write_stl(names));
    }
    // Has to come after the device changes above: the database is read from the files at this
    // call.
    const auto strings = data.strings();
    EXPECT_EQ(strings->get_skill_type(SkillType::BasicAction), "First Kind");
    EXPECT_EQ(strings->get_skill_target_filter(SkillTargetFilter::SelfOnly), "STR_SKILLTARGET 0");
    EXPECT_EQ(strings->get_clan_member_position(ClanMemberPosition::Penalty), "STR_CLAN 0");
    EXPECT_EQ(strings->get_ability_type(AbilityType::Strength), "STR_ABILITY 10");
    EXPECT_EQ(strings->get_item_class(ItemClass::Class313), "Class 313");
    EXPECT_EQ(strings->get_job_name(3), "Job 3");
    // A number without an entry gives empty text, not an error.
    EXPECT_EQ(strings->get_job_name(999), "");
    EXPECT_EQ(strings->get_job_class_name("2"), "Job Class 2");
    EXPECT_EQ(NumberKey(348).text(), "348");
    // Zero still has one digit; an empty key would miss the entries stored under "0".
    EXPECT_EQ(NumberKey(0).text(), "0");
}

// The item type picks the table, so a key is only found under its own kind: PAT0001 exists for
// Vehicle and is absent for Weapon.
TEST(StringDatabase, entry_getters_read_the_kind_table_in_the_shown_language_only) {
    TestData data;
    const auto strings = data.strings();
    EXPECT_EQ(strings->get_item(ItemType::Vehicle, "PAT0001")->first, "Cart Frame");
    EXPECT_EQ(strings->get_item(ItemType::Gem, "GEM0002")->first, "Clear Stone");
    EXPECT_EQ(strings->get_item(ItemType::Material, "MAT0002")->second, "A sample Iron Ore.");
    EXPECT_FALSE(strings->get_item(ItemType::Weapon, "PAT0001"));
    EXPECT_EQ(strings->get_npc("1"), "Elder Maren");
    EXPECT_FALSE(strings->get_npc("77"));
    EXPECT_EQ(strings->get_status_effect("ST001")->quest2, "It ends.");
    EXPECT_EQ(strings->get_zone("Z001")->first, "Quiet Valley");
    // With a key-order hint, as the builds look names up: the same answers, the hint moved past each
    // key found and kept over a key that is not there.
    vosk_data::KeyOrderHint hint;
    // The sequence steps backwards, repeats a key and asks for one that is absent, so the hint is
    // wrong for some lookups and must only affect speed, never the answer.
    for (const char* key : {"MAT0002", "MAT0001", "MAT0002", "NONE", "MAT0002"}) {
        EXPECT_EQ(strings->get_item(ItemType::Material, key, hint), strings->get_item(ItemType::Material, key)) << key;
    }
    // The last key found is MAT0002, so the hint ends one past its index in the material table.
    EXPECT_EQ(hint.next, *strings->items[static_cast<std::size_t>(ItemType::Material)].lookup_key("MAT0002") + 1);
    vosk_data::KeyOrderHint skill_hint;
    EXPECT_EQ(strings->get_skill("SK0001", skill_hint), strings->get_skill("SK0001"));
    // Language 0 was never loaded.
    EXPECT_FALSE(strings->skill.get_text_string(0, "SK0001"));
    // A table without comments has no item entry.
    StlTable plain_skills;
    plain_skills.add("SK0001", 1, {"Plain", "", "", ""});
    // Replaces the sample skill table; the `strings` built above keeps its old contents, which is
    // why the next line builds anew.
    data.device().add("3DDATA/STB/LIST_SKILL_S.STL", vosk_testing_files::write_stl(plain_skills));
    EXPECT_FALSE(data.strings()->get_skill("SK0001"));
}

// Calls get_string_database directly because TestData::strings() unwraps the result with value(),
// while this test needs the error itself. An absent file and one that cannot be parsed give
// different messages, each with the path.
TEST(StringDatabase, every_table_is_required) {
    TestData data;
    data.device().remove("3DDATA/STB/STR_PLANET.STL");
    const auto strings = vosk_data_zarn::get_string_database(data.vfs(), 1);
    ASSERT_FALSE(strings);
    EXPECT_EQ(strings.error().message(), "File 3DDATA/STB/STR_PLANET.STL not found");
    // The file is present again but its bytes are no valid table, so the lookup succeeds and the
    // parse fails.
    data.device().add("3DDATA/STB/STR_PLANET.STL", std::string_view("broken"));
    const auto broken = vosk_data_zarn::get_string_database(data.vfs(), 1);
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().message(), "Failed to read 3DDATA/STB/STR_PLANET.STL");
}

TEST(StringDatabase, client_strings_take_their_keys_from_the_general_table) {
    TestData data;
    // Both the debug level and the capture must be in place before data.strings() runs, as the
    // counted line is logged during that build.
    vosk_core::set_log_level("vosk_data_zarn::string_database", spdlog::level::debug);
    vosk_core::LogCapture capture;
    const auto client = vosk_data::get_client_strings(data.strings()).value();
    EXPECT_EQ(capture.count("Loaded 31 string tables"), 1u);
    EXPECT_EQ(client->text_348, "Give the clan a name.");
    // Two fields may share one text of the table; both read "Type" here.
    EXPECT_EQ(client->text_106, client->text_106_b);
    EXPECT_EQ(client->text_106, "Type");
    EXPECT_EQ(client->quest_delete_confirm("First Steps"), "Delete the quest First Steps?");

    StlTable list_string;
    // Only the first placeholder is filled: "%s and %s" with "Q" gives "Q and %s". The table now
    // holds nothing but key 501, so text_348 falls back to empty text.
    list_string.add("501", 1, {"%s and %s", "", "", ""});
    data.device().add("3DDATA/STB/LIST_STRING.STL", vosk_testing_files::write_stl(list_string));
    const auto twice = vosk_data::get_client_strings(data.strings()).value();
    EXPECT_EQ(twice->quest_delete_confirm("Q"), "Q and %s");
    EXPECT_EQ(twice->text_348, "");

    StlTable without_501;
    // With no entry 501 there is no pattern to fill, so the confirmation is empty and the quest
    // name does not appear on its own.
    without_501.add("500", 1, {"Other", "", "", ""});
    data.device().add("3DDATA/STB/LIST_STRING.STL", vosk_testing_files::write_stl(without_501));
    const auto empty = vosk_data::get_client_strings(data.strings()).value();
    EXPECT_EQ(empty->text_501, "");
    EXPECT_EQ(empty->quest_delete_confirm("Q"), "");
}

} // namespace
