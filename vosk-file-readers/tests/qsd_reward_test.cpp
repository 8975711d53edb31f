/*
 * Checks how reward records are decoded from raw bytes, one payload at a time. read_rewards()
 * wraps a payload in the smallest possible file, one group with one trigger "t", and runs the
 * whole QsdFile reader over it, so record sizes and kind dispatch are tested together with the
 * fields. The tables then compare the resulting rewards, or the exact error text, with what is
 * expected. Payloads leave out the size and kind, which the fixture writer adds.
 */
#include "vosk-file-readers/src/qsd_reward.hpp"

#include <gtest/gtest.h>

#include "testing/files/qsd_writer.hpp"
#include "vosk-file-readers/src/qsd.hpp"

namespace {
// The kinds' namespace stays inside this file: condition and reward kinds share names.
namespace reward_cases {

using namespace vosk_file_readers;
using namespace vosk_file_readers::qsd_reward;
using vosk_testing_files::ByteWriter;
using vosk_testing_files::QsdFixture;
using vosk_testing_files::QsdFixtureGroup;
using vosk_testing_files::QsdFixtureRecord;
using vosk_testing_files::QsdFixtureTrigger;
using Op = QsdRewardOperator;
using Location = QsdSpawnMonsterLocation;

// When size is empty the fixture writer works out the record size from the payload; a given value
// replaces it, which lets a test declare a record shorter than its data. The size counts the 8
// bytes of size and kind.
vosk_core::Result<std::vector<QsdReward>> read_rewards(std::uint32_t kind, ByteWriter payload,
                                                       std::optional<std::uint32_t> size = std::nullopt) {
    QsdFixture fixture;
    fixture.groups = {QsdFixtureGroup{"g", {QsdFixtureTrigger{"t", 0, {}, {{kind, payload.take(), size}}}}}};
    const auto bytes = vosk_testing_files::write_qsd(fixture);
    VoskFileReader reader(bytes);
    // Returns early with the reader's error, so the caller sees the same text that loading a real
    // file would give.
    VOSK_TRY(auto file, qsd::QsdFile::read(reader, {}));
    return file.triggers.at("t").rewards;
}

// Expected values are lists because one record may decode to more than one reward, as kind 4 does.
// Several kinds occur repeatedly, once for each value of the byte that selects the variant.
TEST(QsdReward, decodes_every_kind) {
    struct Case {
        std::uint32_t kind;
        ByteWriter payload;
        std::vector<QsdReward> expected;
    };
    std::vector<Case> cases;
    // Kind 0 has one layout for all its actions. Quest number 55 is present even for action 0,
    // where the result does not carry it.
    const auto quest = [](std::uint8_t action) {
        ByteWriter w;
        w.u32(55).u8(action).zeros(3);
        return w;
    };
    cases.push_back({0, quest(0), {RemoveSelectedQuest{}}});
    cases.push_back({0, quest(1), {AddQuest{55}}});
    cases.push_back({0, quest(2), {ChangeSelectedQuest{55, true}}});
    cases.push_back({0, quest(3), {ChangeSelectedQuest{55, false}}});
    cases.push_back({0, quest(4), {qsd_reward::SelectQuest{55}}});
    // The item number 3001 splits into type 3 and number 1 (3 * 1000 + 1). The next byte chooses
    // between adding (1) and removing (0). The stray 0xAA after the quantity must not affect the
    // result.
    cases.push_back({1, ByteWriter{}.u32(3001).u8(1).zeros(1).u16(5).u8(0xAA).zeros(3), {AddItem{{1, 3}, 5}}});
    cases.push_back({1, ByteWriter{}.u32(3001).u8(0).zeros(1).u16(5).u8(0).zeros(3), {RemoveItem{{1, 3}, 5}}});
    cases.push_back({2,
                     ByteWriter{}.u32(1).u16(4).u16(0x300).i16(-2).u8(6).u8(0),
                     {qsd_reward::QuestVariable{QsdVariableType::Episode, 4, Op::Add, -2}}});
    // The count 2 is followed by two 8-byte entries: variable number, type, signed value, operator
    // and a filler byte. Each becomes a reward of its own, in file order.
    cases.push_back({4,
                     ByteWriter{}.u32(2).u16(1).u16(0).i16(1).u8(9).u8(0).u16(2).u16(0x100).i16(0).u8(5).u8(0),
                     {qsd_reward::QuestVariable{QsdVariableType::Variable, 1, Op::One, 1},
                      qsd_reward::QuestVariable{QsdVariableType::Switch, 2, Op::Set, 0}}});
    cases.push_back(
        {3, ByteWriter{}.u32(1).u32(31).i32(100).u8(7).zeros(3), {qsd_reward::AbilityValue{31, Op::Subtract, 100}}});
    cases.push_back({5,
                     ByteWriter{}.u8(0).u8(3).zeros(2).i32(50).u32(0).u8(0).zeros(1).u16(0),
                     {CalculatedExperiencePoints{3, 50}}});
    // The closing 9 belongs to the item form only, so it is ignored for money.
    cases.push_back(
        {5, ByteWriter{}.u8(1).u8(4).zeros(2).i32(60).u32(0).u8(0).zeros(1).u16(9), {CalculatedMoney{4, 60}}});
    cases.push_back({5,
                     ByteWriter{}.u8(2).u8(5).zeros(2).i32(1).u32(4002).u8(0).zeros(1).u16(9),
                     {CalculatedItem{5, 1, {2, 4}, 9}}});
    // Same bytes as the case above except for the last field, where 0 stands for no value and not
    // for the number 0.
    cases.push_back({5,
                     ByteWriter{}.u8(2).u8(5).zeros(2).i32(1).u32(4002).u8(0).zeros(1).u16(0),
                     {CalculatedItem{5, 1, {2, 4}, std::nullopt}}});
    // Only the low byte of each percentage counts: 356 is 256 + 100 and so reads as 100, while 50
    // stays 50.
    cases.push_back({6, ByteWriter{}.u32(356).u32(50).u8(0).zeros(3), {SetHealthManaPercent{100, 50}}});
    cases.push_back({7, ByteWriter{}.u32(2).u32(5100).u32(5200).u8(0).zeros(3), {Teleport{2, 5100, 5200}}});
    cases.push_back({8,
                     ByteWriter{}.u32(900).u32(3).u8(3).zeros(3).u32(4).i32(-100).i32(250).i32(10).u32(1),
                     {SpawnMonster{900, 3, Location{Location::Position{4, -100.0f, 250.0f}}, 10, 1}}});
    // The position fields take up their place in the record even when the location byte selects
    // the NPC. They have to be stepped over, or the two fields behind them would be read from the
    // wrong offset.
    cases.push_back({8,
                     ByteWriter{}.u32(900).u32(3).u8(1).zeros(3).u32(4).i32(-100).i32(250).i32(10).u32(1),
                     {SpawnMonster{900, 3, Location{Location::SelectedNpc{}}, 10, 1}}});
    cases.push_back({9, ByteWriter{}.u16_string("next").zeros(4), {Trigger{"next"}}});
    cases.push_back({10, ByteWriter{}, {ResetBasicStats{}}});
    cases.push_back({11,
                     ByteWriter{}.u8(0).zeros(1).u16(3).i32(4).u8(6).zeros(3),
                     {qsd_reward::ObjectVariable{QsdObjectType::SelectedNpc, 3, Op::Add, 4}}});
    cases.push_back({12, ByteWriter{}.u8(2).zeros(3).u32(40), {NpcMessage{QsdNpcMessageType::Announce, 40}}});
    cases.push_back({13,
                     ByteWriter{}.u8(1).zeros(3).u32(30).u16_string("later").u8(0),
                     {TriggerAfterDelay{QsdObjectType::SelectedEvent, std::chrono::seconds(30), "later"}}});
    cases.push_back({14, ByteWriter{}.u8(1).zeros(3).u32(11), {AddSkill{11}}});
    cases.push_back({14, ByteWriter{}.u8(0).zeros(3).u32(11), {RemoveSkill{11}}});
    cases.push_back({15, ByteWriter{}.u16(7).u8(1).zeros(1), {SetQuestSwitch{7, true}}});
    cases.push_back({16, ByteWriter{}.u16(3).zeros(2), {ClearSwitchGroup{3}}});
    cases.push_back({17, ByteWriter{}, {ClearAllSwitches{}}});
    cases.push_back({18,
                     ByteWriter{}.u32(8).u16(2).u16(1).u16(2).u16(3).u16(4).zeros(2),
                     {FormatAnnounceMessage{8, {{1, 2}, {3, 4}}}}});
    cases.push_back({18, ByteWriter{}.u32(8).u16(0).zeros(2), {FormatAnnounceMessage{8, {}}}});
    // Kind 19 does not rely on the stored text length; the next cases show it missing, zero and
    // far too large. This payload is 11 bytes long, so records need not be a multiple of four when
    // read.
    cases.push_back({19, ByteWriter{}.u16(1).u16(2).u16_string("zone").u8(0), {TriggerForZoneTeam{1, 2, "zone"}}});
    // The length says 0, yet "abc" is found: the text runs up to its zero byte.
    cases.push_back(
        {19, ByteWriter{}.u16(1).u16(2).u16(0).bytes("abc").u8(0).zeros(2), {TriggerForZoneTeam{1, 2, "abc"}}});
    // The length claims 200 bytes but the record holds two, so the text stops at the record's end.
    // 0xFF cannot be decoded and becomes the replacement character, EF BF BD in UTF-8.
    cases.push_back(
        {19, ByteWriter{}.u16(1).u16(2).u16(200).bytes("a\xFF"), {TriggerForZoneTeam{1, 2, "a\xEF\xBF\xBD"}}});
    // Only one byte is left after the two numbers, too little for a length field. That gives an
    // empty text, not an error.
    cases.push_back({19, ByteWriter{}.u16(1).u16(2).u8(9), {TriggerForZoneTeam{1, 2, ""}}});
    cases.push_back({20, ByteWriter{}.u8(1).zeros(3), {SetTeamNumber{QsdTeamNumberSource::Clan}}});
    cases.push_back({21, ByteWriter{}.i32(-5).i32(6), {SetRevivePosition{-5.0f, 6.0f}}});
    // The state byte is 0 to disable, 1 to enable and 2 to toggle. It is not a plain flag, and 3
    // is refused in the error table below.
    cases.push_back({22, ByteWriter{}.u16(9).u8(0).zeros(1), {DisableMonsterSpawns{9}}});
    cases.push_back({22, ByteWriter{}.u16(9).u8(1).zeros(1), {EnableMonsterSpawns{9}}});
    cases.push_back({22, ByteWriter{}.u16(9).u8(2).zeros(1), {ToggleMonsterSpawns{9}}});
    cases.push_back({23, ByteWriter{}, {ClanLevelIncrease{}}});
    cases.push_back({24, ByteWriter{}.i32(1).u8(6).zeros(3), {qsd_reward::ClanMoney{Op::Add, 1}}});
    cases.push_back({25, ByteWriter{}.i32(2).u8(7).zeros(3), {qsd_reward::ClanPoints{Op::Subtract, 2}}});
    cases.push_back({26, ByteWriter{}.u16(4).u8(1).zeros(1), {AddClanSkill{4}}});
    cases.push_back({26, ByteWriter{}.u16(4).u8(0).zeros(1), {RemoveClanSkill{4}}});
    cases.push_back({27, ByteWriter{}.i32(3).u8(8).zeros(3), {qsd_reward::ClanPointContribution{Op::Zero, 3}}});
    cases.push_back(
        {28, ByteWriter{}.i32(1000).u16(5).zeros(2).i32(-7).i32(8), {TeleportNearbyClanMembers{1000, 5, -7.0f, 8.0f}}});
    cases.push_back({29, ByteWriter{}.u16_string("lua_fn").zeros(1), {CallLuaFunction{"lua_fn"}}});
    cases.push_back({30, ByteWriter{}, {ResetSkills{}}});

    // The loop variable is not const because the payload is moved out of the case. The kind and
    // the expected list stay intact for the messages and the comparison.
    for (auto& c : cases) {
        auto rewards = read_rewards(c.kind, std::move(c.payload));
        ASSERT_TRUE(rewards) << c.kind << ": " << rewards.error().full_text();
        EXPECT_EQ(*rewards, c.expected) << "kind " << c.kind;
    }
}

TEST(QsdReward, text_records_end_at_their_record_end_even_when_the_text_runs_past_it) {
    // The text's length says 6 bytes but the record ends 2 bytes into them: the text is read
    // whole and the cursor goes back to the record's end.
    auto rewards = read_rewards(9, ByteWriter{}.u16_string("abcdef"), 12);
    ASSERT_TRUE(rewards) << rewards.error().full_text();
    EXPECT_EQ(*rewards, (std::vector<QsdReward>{Trigger{"abcdef"}}));

    // The opposite case: the text ends after one letter, and the five zeros up to the end of the
    // record are skipped without a size error.
    auto with_room = read_rewards(29, ByteWriter{}.u16_string("f").zeros(5));
    ASSERT_TRUE(with_room);
    EXPECT_EQ(*with_room, (std::vector<QsdReward>{CallLuaFunction{"f"}}));
}

// Error texts are compared in full because they are what a user sees when a file will not load.
// Apart from the last case, the payloads have an acceptable size, so it is the field value that
// causes the failure.
TEST(QsdReward, invalid_fields_fail_with_their_texts) {
    struct Case {
        std::uint32_t kind;
        ByteWriter payload;
        std::string message;
    };
    std::vector<Case> cases;
    cases.push_back({0, ByteWriter{}.u32(1).u8(5).zeros(3), "Invalid QsdReward::Quest action 5"});
    // 3000 is type 3 with number 0, and 0 is not a valid item number. The message says AddItem for
    // the removing form in the next case too, since both share one record.
    cases.push_back(
        {1, ByteWriter{}.u32(3000).u8(1).zeros(1).u16(1).zeros(4), "Invalid QsdReward::AddItem item_sn 3000"});
    cases.push_back({1, ByteWriter{}.u32(0).u8(0).zeros(1).u16(1).zeros(4), "Invalid QsdReward::AddItem item_sn 0"});
    // The message prints the whole 16-bit type field in decimal: 0x0701 is 7 * 256 + 1 = 1793.
    cases.push_back({2, ByteWriter{}.u32(1).u16(1).u16(0x0701).i16(0).u8(5).u8(0), "Invalid QsdVariableType 1793"});
    cases.push_back(
        {3, ByteWriter{}.u32(1).u32(0).i32(0).u8(5).zeros(3), "Invalid QsdReward::AbilityValue ability_type: 0"});
    // 4 is a valid operator in conditions (LessThanEqual) but not in rewards.
    cases.push_back({24, ByteWriter{}.i32(0).u8(4).zeros(3), "Invalid QsdRewardOperator 4"});
    cases.push_back({5, ByteWriter{}.u8(3).u8(0).zeros(2).i32(0).u32(0).zeros(4),
                     "Invalid QsdReward::CalculatedReward reward_type 3"});
    // 7 splits into type 0 and number 7. The message shows the rejected type, not the stored
    // number.
    cases.push_back(
        {5, ByteWriter{}.u8(2).u8(0).zeros(2).i32(0).u32(7).zeros(4), "Invalid QsdReward::CalculatedReward item: 0"});
    cases.push_back(
        {8, ByteWriter{}.u32(1).u32(1).u8(4).zeros(3).zeros(20), "Invalid QsdReward::SpawnMonster location 4"});
    cases.push_back(
        {11, ByteWriter{}.u8(2).zeros(1).u16(0).i32(0).u8(5).zeros(3), "Invalid QsdReward::ObjectVariable object 2"});
    cases.push_back({12, ByteWriter{}.u8(3).zeros(3).u32(0), "Invalid QsdReward::NpcMessage message_type 3"});
    cases.push_back(
        {13, ByteWriter{}.u8(2).zeros(3).u32(0).u16_string("x"), "Invalid QsdReward::TriggerAfterDelay object 2"});
    cases.push_back({20, ByteWriter{}.u8(3).zeros(3), "Invalid QsdReward::SetTeamNumber source 3"});
    cases.push_back({22, ByteWriter{}.u16(0).u8(3).zeros(1), "Invalid QsdReward SetMonsterSpawnState state 3"});
    // A teleport payload is 16 bytes: three numbers, one byte and three fillers. All the fields
    // decode, so only the comparison of bytes read with the record size can notice the four extra
    // ones.
    cases.push_back({7, ByteWriter{}.zeros(20), "Unexpected number of bytes read for action opcode 7"});
    for (auto& c : cases) {
        auto rewards = read_rewards(c.kind, std::move(c.payload));
        ASSERT_FALSE(rewards) << c.message;
        EXPECT_EQ(rewards.error().full_text(), c.message);
    }
}

TEST(QsdReward, operator_byte_nine_is_one) {
    auto rewards = read_rewards(25, ByteWriter{}.i32(0).u8(9).zeros(3));
    ASSERT_TRUE(rewards);
    EXPECT_EQ(*rewards, (std::vector<QsdReward>{qsd_reward::ClanPoints{Op::One, 0}}));
}

} // namespace reward_cases
} // namespace
