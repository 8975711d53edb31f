/*
 * Checks that editor-friendly QSD files survive being written and read again with nothing lost.
 * Lists of sample conditions and rewards go into a QsdFile, written() turns it into bytes, and
 * read_editor_friendly_qsd() parses those bytes for comparison with the original. Other tests
 * start from fixture bytes, so reading is also checked against data the writer under test did not
 * make. The last test covers values with no binary form, which must fail before the writer has
 * received a byte.
 */
#include "vosk-file-readers/src/qsd_editor_friendly.hpp"

#include <gtest/gtest.h>

#include "testing/files/qsd_writer.hpp"

// A namespace of its own: its names of the editor-friendly records must not meet the plain
// records' names of the other QSD tests.
namespace qsd_editor_friendly_test {

using namespace vosk_file_readers;
using qsd_editor_friendly::QsdFile;
using qsd_editor_friendly::QsdGroup;
using qsd_editor_friendly::QsdTrigger;
using vosk_testing_files::Bytes;
using vosk_testing_files::ByteWriter;
using vosk_testing_files::QsdFixture;
using vosk_testing_files::QsdFixtureGroup;
using vosk_testing_files::QsdFixtureTrigger;
using COp = QsdConditionOperator;
using ROp = QsdRewardOperator;
using Location = QsdSpawnMonsterLocation;

// Checked at compile time, so a QsdFile that stops meeting the concept breaks the build here
// instead of failing inside a test.
static_assert(WritableVoskFile<QsdFile>);

// Hands parse errors back to the caller, so a test can print the error text or expect the failure
// itself.
vosk_core::Result<QsdFile> read_editor_friendly_qsd(const Bytes& bytes, bool skip_contents = false) {
    VoskFileReader reader(bytes);
    return QsdFile::read(reader, QsdFile::ReadOptions{skip_contents});
}

// A failed write is recorded but does not stop the test, because gtest's ASSERT macros cannot be
// used in a function that returns a value. The bytes are returned even then, so a comparison
// further on may fail as well.
Bytes written(const QsdFile& file) {
    VoskFileWriter writer;
    EXPECT_TRUE(file.write(writer));
    return writer.bytes();
}

// Samples must be values the binary form can hold exactly, or the round trip would not compare
// equal. Positions are whole numbers because the encoder drops fractions (7.9 becomes 7).
// QuestOwner is used with ObjectZoneTime only, since ObjectVariable and ObjectDistance refuse it.
// A new condition kind needs a sample here to be covered by the round trip.
std::vector<QsdCondition> every_condition() {
    using namespace qsd_condition;
    // Optional fields appear both empty and filled where the two are stored differently. HasSkill
    // is encoded with its number at both ends of a range (42, 42), so the range samples have two
    // different ends, such as 40 and 42. Times of day are minutes since midnight: 1439 is 23:59,
    // the last minute of a day.
    return {
        SelectQuest{1},
        QuestVariable{QsdVariableType::Planet, 2, COp::NotEqual, -3},
        AbilityValue{4, COp::LessThan, -5},
        QuestItem{std::nullopt, std::nullopt, 1, COp::Equals},
        QuestItem{QsdItem{7, 3}, 2, 5, COp::GreaterThan},
        QuestItem{QsdItem{123, 12}, std::nullopt, 5, COp::GreaterThan},
        Party{true, COp::GreaterThanEqual, 10},
        Party{false, COp::LessThan, 10},
        Position{3, 5200.0f, 4800.0f, 100},
        WorldTime{{1, 2}},
        HasSkill{42, true},
        HasSkillInRange{{40, 42}, false},
        RandomPercent{{0, 30}},
        ObjectVariable{QsdObjectType::SelectedEvent, 9, COp::LessThanEqual, 8},
        SelectEventObject{1, 2, 3, 4},
        SelectNpc{1001},
        QuestSwitch{5, true},
        PartyMemberCount{{1, 4}},
        ObjectZoneTime{QsdObjectType::QuestOwner, {5, 6}},
        CompareNpcVariables{1, 2, COp::GreaterThanEqual, 3, 4},
        MonthDayTime{std::nullopt, {510, 1020}},
        MonthDayTime{15, {0, 1439}},
        WeekDayTime{6, {60, 61}},
        TeamNumber{{2, 3}},
        ObjectDistance{QsdObjectType::SelectedNpc, 700},
        ServerChannelNumber{{1, 2}},
        HasClan{false},
        ClanPosition{COp::Equals, 3},
        ClanPointContribution{COp::GreaterThan, 65535},
        ClanLevel{COp::LessThan, 2},
        ClanPoints{COp::NotEqual, 9},
        ClanMoney{COp::GreaterThanEqual, -100},
        ClanMemberCount{COp::LessThanEqual, 20},
        HasClanSkill{8, true},
        HasClanSkillInRange{{8, 9}, true},
    };
}

// The same limits hold as for the conditions: coordinates are whole numbers, and 65535 is the
// largest quantity that fits the 16-bit field. Kinds that share one record and differ only in a
// flag byte, such as AddItem and RemoveItem, are both listed, so that a mixed-up flag shows as a
// wrong kind.
std::vector<QsdReward> every_reward() {
    using namespace qsd_reward;
    // CalculatedItem appears with 9 and with nullopt in its last field. An empty value is stored
    // as 0, so a sample holding a literal 0 there would come back as nullopt and break the
    // comparison.
    return {
        RemoveSelectedQuest{},
        AddQuest{5},
        ChangeSelectedQuest{6, true},
        ChangeSelectedQuest{6, false},
        SelectQuest{7},
        AddItem{{1, 3}, 5},
        RemoveItem{{999, 200}, 65535},
        QuestVariable{QsdVariableType::Switch, 4, ROp::Add, -1},
        AbilityValue{31, ROp::Subtract, 100},
        CalculatedExperiencePoints{3, 50},
        CalculatedMoney{4, 60},
        CalculatedItem{5, 1, {2, 4}, 9},
        CalculatedItem{5, 1, {2, 4}, std::nullopt},
        SetHealthManaPercent{100, 50},
        Teleport{2, 5100, 5200},
        SpawnMonster{900, 3, Location{Location::Position{4, -100.0f, 250.0f}}, 10, 1},
        SpawnMonster{900, 3, Location{Location::SelectedEvent{}}, 10, 1},
        Trigger{"next"},
        ResetBasicStats{},
        ObjectVariable{QsdObjectType::SelectedNpc, 3, ROp::Zero, 4},
        NpcMessage{QsdNpcMessageType::Shout, 40},
        TriggerAfterDelay{QsdObjectType::SelectedEvent, std::chrono::seconds(30), "later"},
        AddSkill{11},
        RemoveSkill{12},
        SetQuestSwitch{7, true},
        ClearSwitchGroup{3},
        ClearAllSwitches{},
        FormatAnnounceMessage{8, {{1, 2}, {3, 4}}},
        FormatAnnounceMessage{8, {}},
        TriggerForZoneTeam{1, 2, "zone team"},
        SetTeamNumber{QsdTeamNumberSource::Party},
        SetRevivePosition{-5.0f, 6.0f},
        EnableMonsterSpawns{9},
        DisableMonsterSpawns{9},
        ToggleMonsterSpawns{9},
        ClanLevelIncrease{},
        ClanMoney{ROp::Set, 1},
        ClanPoints{ROp::One, 2},
        AddClanSkill{4},
        RemoveClanSkill{4},
        ClanPointContribution{ROp::Add, 3},
        TeleportNearbyClanMembers{1000, 5, -7.0f, 8.0f},
        CallLuaFunction{"lua_function"},
        ResetSkills{},
    };
}

TEST(QsdEditorFile, round_trip_keeps_every_condition_and_reward) {
    QsdFile file;
    file.name = "quest file";
    // Two triggers share a name and the second group has neither name nor triggers. A reader that
    // indexed triggers by name, or dropped empty groups, would fail the comparison.
    file.groups = {QsdGroup{"first",
                            {QsdTrigger{"everything", every_condition(), every_reward(), true},
                             QsdTrigger{"everything", {}, {}, false}}},
                   QsdGroup{"", {}}};
    auto back = read_editor_friendly_qsd(written(file));
    ASSERT_TRUE(back) << back.error().full_text();
    EXPECT_EQ(*back, file);
}

// Unlike qsd::QsdFile, which keeps the last trigger of a name, this form must keep both "same"
// triggers in file order. The check-next byte becomes a flag: 3 reads as true and 0 as false.
TEST(QsdEditorFile, reading_keeps_names_order_flags_and_duplicates) {
    QsdFixture fixture;
    fixture.name = "file name";
    fixture.groups = {
        QsdFixtureGroup{"g1", {QsdFixtureTrigger{"same", 3, {}, {}}, QsdFixtureTrigger{"same", 0, {}, {}}}},
        QsdFixtureGroup{"g2", {QsdFixtureTrigger{"other", 0, {}, {}}}}};
    auto file = read_editor_friendly_qsd(vosk_testing_files::write_qsd(fixture));
    ASSERT_TRUE(file) << file.error().full_text();
    const QsdFile expected{"file name",
                           {QsdGroup{"g1", {QsdTrigger{"same", {}, {}, true}, QsdTrigger{"same", {}, {}, false}}},
                            QsdGroup{"g2", {QsdTrigger{"other", {}, {}, false}}}}};
    EXPECT_EQ(*file, expected);

    // With skip_contents set even empty input succeeds, which shows that no header is expected,
    // and the result equals a default QsdFile.
    auto skipped = read_editor_friendly_qsd(Bytes{}, true);
    ASSERT_TRUE(skipped);
    EXPECT_EQ(*skipped, QsdFile{});
}

// One condition record of kind 1 may hold several entries. Reading turns them into separate
// conditions and writing gives each its own record, so the bytes change while the meaning stays.
TEST(QsdEditorFile, list_records_come_back_one_entry_per_record) {
    QsdFixture fixture;
    fixture.groups = {QsdFixtureGroup{
        "g",
        {QsdFixtureTrigger{
            "t",
            0,
            {{1, ByteWriter{}.u32(2).u16(1).u16(0).i16(1).u8(0).u8(0).u16(2).u16(0).i16(2).u8(0).u8(0).take(),
              std::nullopt}},
            {}}}}};
    auto file = read_editor_friendly_qsd(vosk_testing_files::write_qsd(fixture));
    ASSERT_TRUE(file);
    const Bytes bytes = written(*file);
    // The trigger's two entries end the file as two records of 20 bytes.
    ASSERT_GT(bytes.size(), 40u);
    // A record here is size (4), kind (4), entry count (4) and one entry (8), which makes 20
    // bytes. The trigger has no rewards and its name comes before its records, so the last 40
    // bytes are exactly the two conditions. The size check above keeps this iterator inside the
    // buffer.
    const Bytes records(bytes.end() - 40, bytes.end());
    EXPECT_EQ(records, ByteWriter{}
                           .u32(20)
                           .u32(1)
                           .u32(1)
                           .u16(1)
                           .u16(0)
                           .i16(1)
                           .u8(0)
                           .u8(0)
                           .u32(20)
                           .u32(1)
                           .u32(1)
                           .u16(2)
                           .u16(0)
                           .i16(2)
                           .u8(0)
                           .u8(0)
                           .take());
    // Reading the rewritten bytes must again give two conditions, so the split neither loses nor
    // doubles entries.
    const auto back = read_editor_friendly_qsd(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->groups[0].triggers[0].conditions.size(), 2u);
}

TEST(QsdEditorFile, variants_without_a_binary_code_are_refused_by_name) {
    const std::vector<std::pair<QsdTrigger, std::string>> cases = {
        {QsdTrigger{"t", {qsd_condition::ObjectVariable{QsdObjectType::QuestOwner, 1, COp::Equals, 1}}, {}, false},
         "Cannot write QsdCondition::ObjectVariable with object QuestOwner"},
        {QsdTrigger{"t", {qsd_condition::ObjectDistance{QsdObjectType::QuestOwner, 1}}, {}, false},
         "Cannot write QsdCondition::ObjectDistance with object QuestOwner"},
        {QsdTrigger{"t", {}, {qsd_reward::ObjectVariable{QsdObjectType::QuestOwner, 1, ROp::Set, 1}}, false},
         "Cannot write QsdReward::ObjectVariable with object QuestOwner"},
        {QsdTrigger{"t", {}, {qsd_reward::TriggerAfterDelay{QsdObjectType::QuestOwner, {}, "x"}}, false},
         "Cannot write QsdReward::TriggerAfterDelay with object QuestOwner"},
    };
    for (const auto& [trigger, message] : cases) {
        QsdFile file;
        // The valid trigger comes first. A writer that emitted records as it went would already
        // have output something by the time it reached the bad trigger, and the check for empty
        // bytes below would catch it.
        file.groups = {QsdGroup{"g", {QsdTrigger{"fine", {}, {qsd_reward::ResetSkills{}}, false}, trigger}}};
        VoskFileWriter writer;
        auto result = file.write(writer);
        ASSERT_FALSE(result) << message;
        EXPECT_EQ(result.error().full_text(), message);
        EXPECT_TRUE(writer.bytes().empty()) << "nothing is written";
    }
}

} // namespace qsd_editor_friendly_test
