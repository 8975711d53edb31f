/*
 * Checks how each condition kind in a quest file is decoded from its raw payload. A test gives a
 * kind number and payload bytes, a helper wraps them in a minimal quest file and reads it through
 * QsdFile, and the conditions found are compared with the expected list. A second table pairs
 * malformed payloads with their exact error texts. The last test covers the debug text of
 * conditions.
 */
#include "vosk-file-readers/src/qsd_condition.hpp"

#include <gtest/gtest.h>

#include "testing/files/qsd_writer.hpp"
#include "vosk-file-readers/src/qsd.hpp"

namespace {
// The kinds' namespace stays inside this file: condition and reward kinds share names.
namespace condition_cases {

using namespace vosk_file_readers;
using namespace vosk_file_readers::qsd_condition;
using vosk_testing_files::ByteWriter;
using vosk_testing_files::QsdFixture;
using vosk_testing_files::QsdFixtureGroup;
using vosk_testing_files::QsdFixtureRecord;
using vosk_testing_files::QsdFixtureTrigger;
using Op = QsdConditionOperator;

// Puts the payload into one trigger "t" of one group and returns that trigger's conditions. The
// result is a list because a single record can expand into several conditions, or none. A read
// error is passed on to the caller by VOSK_TRY.
vosk_core::Result<std::vector<QsdCondition>> read_conditions(std::uint32_t kind, ByteWriter payload) {
    QsdFixture fixture;
    fixture.groups = {QsdFixtureGroup{"g", {QsdFixtureTrigger{"t", 0, {{kind, payload.take(), std::nullopt}}, {}}}}};
    const auto bytes = vosk_testing_files::write_qsd(fixture);
    VoskFileReader reader(bytes);
    VOSK_TRY(auto file, qsd::QsdFile::read(reader, {}));
    return file.triggers.at("t").conditions;
}

// Builds one eight-byte entry: id, type, value, operator and a padding byte.
ByteWriter variable_entry(std::uint16_t id, std::uint16_t type, std::int16_t value, std::uint8_t op) {
    ByteWriter w;
    w.u16(id).u16(type).i16(value).u8(op).u8(0);
    return w;
}

TEST(QsdCondition, decodes_every_kind) {
    struct Case {
        std::uint32_t kind;
        ByteWriter payload;
        std::vector<QsdCondition> expected;
    };
    const auto entry = [](std::uint16_t id, std::uint16_t type, std::int16_t value, std::uint8_t op) {
        return variable_entry(id, type, value, op).take();
    };
    // The operator codes used below are 0 for Equals, 1 GreaterThan, 2 GreaterThanEqual, 3
    // LessThan, 4 LessThanEqual and 10 NotEqual. Payloads often store the operator after the
    // value, while the decoded types often hold it first.
    std::vector<Case> cases;
    cases.push_back({0, ByteWriter{}.u32(77), {SelectQuest{77}}});
    // The leading count says how many entries follow, and each becomes a condition of its own, so
    // one record gives two here.
    cases.push_back({1,
                     ByteWriter{}.u32(2).bytes(entry(3, 0x100, -1, 10)).bytes(entry(4, 0x600, 5, 0)),
                     {QuestVariable{QsdVariableType::Switch, 3, Op::NotEqual, -1},
                      QuestVariable{QsdVariableType::Union, 4, Op::Equals, 5}}});
    // Kind 2 has the same layout as kind 1 and decodes to the same type.
    cases.push_back({2,
                     ByteWriter{}.u32(1).bytes(entry(9, 0x200, 2, 1)),
                     {QuestVariable{QsdVariableType::Timer, 9, Op::GreaterThan, 2}}});
    // A count of zero is valid and leaves the trigger without conditions.
    cases.push_back({1, ByteWriter{}.u32(0), {}});
    cases.push_back({3, ByteWriter{}.u32(1).u32(12).i32(-3).u8(4).zeros(3), {AbilityValue{12, Op::LessThanEqual, -3}}});
    // A zero item or equipment index means none. An item code combines type and number with a
    // divisor that depends on its size: 5001 is type 5, number 1 (divisor 1000), while 12000123 is
    // type 12, number 123 (divisor 1000000).
    cases.push_back(
        {4,
         ByteWriter{}
             .u32(3)
             .u32(0)
             .u32(0)
             .u32(1)
             .u8(0)
             .zeros(3)
             .u32(5001)
             .u32(7)
             .u32(2)
             .u8(2)
             .zeros(3)
             .u32(12'000'123)
             .u32(0)
             .u32(3)
             .u8(3)
             .zeros(3),
         {QuestItem{std::nullopt, std::nullopt, 1, Op::Equals}, QuestItem{QsdItem{1, 5}, 7, 2, Op::GreaterThanEqual},
          QuestItem{QsdItem{123, 12}, std::nullopt, 3, Op::LessThan}}});
    // The last byte does not use the usual operator codes: 0 gives GreaterThanEqual here, not
    // Equals, and 255 in the next case gives LessThan.
    cases.push_back({5, ByteWriter{}.u8(1).zeros(3).i32(30).u8(0).zeros(3), {Party{true, Op::GreaterThanEqual, 30}}});
    cases.push_back({5, ByteWriter{}.u8(0).zeros(3).i32(30).u8(255).zeros(3), {Party{false, Op::LessThan, 30}}});
    // The fourth number, 0xFFFF, is read past and does not appear in the result. The coordinates
    // are stored as integers and become floats.
    cases.push_back(
        {6, ByteWriter{}.u32(2).u32(5200).u32(4800).u32(0xFFFF).i32(-10), {Position{2, 5200.0f, 4800.0f, -10}}});
    cases.push_back({7, ByteWriter{}.u32(10).u32(20), {WorldTime{{10, 20}}}});
    // The payload has no variable id or type; decoding supplies Timer and id 0.
    cases.push_back(
        {8, ByteWriter{}.i32(-9).u8(2).zeros(3), {QuestVariable{QsdVariableType::Timer, 0, Op::GreaterThanEqual, -9}}});
    // Equal ends collapse into a single skill, while 40 and 42 in the next case stay a range. Kind
    // 30 treats clan skills the same way.
    cases.push_back({9, ByteWriter{}.u32(42).u32(42).u8(1).zeros(3), {HasSkill{42, true}}});
    cases.push_back({9, ByteWriter{}.u32(40).u32(42).u8(0).zeros(3), {HasSkillInRange{{40, 42}, false}}});
    cases.push_back({10, ByteWriter{}.u8(1).u8(50).zeros(2), {RandomPercent{{1, 50}}}});
    cases.push_back({11,
                     ByteWriter{}.u8(1).zeros(1).u16(6).i32(-2).u8(0).zeros(3),
                     {ObjectVariable{QsdObjectType::SelectedEvent, 6, Op::Equals, -2}}});
    cases.push_back({12, ByteWriter{}.u32(1).u32(2).u32(3).u32(4), {SelectEventObject{1, 2, 3, 4}}});
    cases.push_back({13, ByteWriter{}.u32(1001), {SelectNpc{1001}}});
    // The byte 2 reads as true, so any test for exactly 1 would be wrong.
    cases.push_back({14, ByteWriter{}.u16(5).u8(2).zeros(1), {QuestSwitch{5, true}}});
    cases.push_back({15, ByteWriter{}.u16(2).u16(5), {PartyMemberCount{{2, 5}}}});
    cases.push_back(
        {16, ByteWriter{}.u8(2).zeros(3).u32(1).u32(9), {ObjectZoneTime{QsdObjectType::QuestOwner, {1, 9}}}});
    // The operator follows both variable pairs in the payload but stands between them in the
    // decoded type.
    cases.push_back({17,
                     ByteWriter{}.u32(1).u16(2).zeros(2).u32(3).u16(4).zeros(2).u8(3).zeros(3),
                     {CompareNpcVariables{1, 2, Op::LessThan, 3, 4}}});
    // Times become minutes since midnight: 8:30 is 8 * 60 + 30 = 510 and 17:00 is 1020. A day of 0
    // means no particular day.
    cases.push_back(
        {18, ByteWriter{}.u8(0).u8(8).u8(30).u8(17).u8(0).zeros(3), {MonthDayTime{std::nullopt, {510, 1020}}}});
    cases.push_back({18, ByteWriter{}.u8(15).u8(0).u8(0).u8(23).u8(59).zeros(3), {MonthDayTime{15, {0, 1439}}}});
    // The same minute arithmetic turns 1:01 into 61 and 2:02 into 122.
    cases.push_back({19, ByteWriter{}.u8(3).u8(1).u8(1).u8(2).u8(2).zeros(3), {WeekDayTime{3, {61, 122}}}});
    cases.push_back({20, ByteWriter{}.u32(1).u32(4), {TeamNumber{{1, 4}}}});
    cases.push_back({21, ByteWriter{}.u8(0).zeros(3).i32(500), {ObjectDistance{QsdObjectType::SelectedNpc, 500}}});
    cases.push_back({22, ByteWriter{}.u16(1).u16(3), {ServerChannelNumber{{1, 3}}}});
    cases.push_back({23, ByteWriter{}.u8(1).zeros(3), {HasClan{true}}});
    cases.push_back({24, ByteWriter{}.u16(3).u8(2).zeros(1), {ClanPosition{Op::GreaterThanEqual, 3}}});
    // Contribution is unsigned, so 0xFFFF is 65535 and not -1; clan money in kind 28 is signed.
    cases.push_back({25, ByteWriter{}.u16(0xFFFF).u8(0).zeros(1), {ClanPointContribution{Op::Equals, 65535}}});
    cases.push_back({26, ByteWriter{}.u16(4).u8(1).zeros(1), {ClanLevel{Op::GreaterThan, 4}}});
    cases.push_back({27, ByteWriter{}.u16(5).u8(3).zeros(1), {ClanPoints{Op::LessThan, 5}}});
    cases.push_back({28, ByteWriter{}.i32(-6).u8(4).zeros(3), {ClanMoney{Op::LessThanEqual, -6}}});
    cases.push_back({29, ByteWriter{}.u16(7).u8(10).zeros(1), {ClanMemberCount{Op::NotEqual, 7}}});
    cases.push_back({30, ByteWriter{}.u16(8).u16(8).u8(1).zeros(3), {HasClanSkill{8, true}}});
    cases.push_back({30, ByteWriter{}.u16(8).u16(9).u8(0).zeros(3), {HasClanSkillInRange{{8, 9}, false}}});

    for (auto& c : cases) {
        // The payload is moved out, so the loop takes each case by non-const reference; kind and
        // expected result stay usable for the messages.
        auto conditions = read_conditions(c.kind, std::move(c.payload));
        ASSERT_TRUE(conditions) << c.kind << ": " << conditions.error().full_text();
        EXPECT_EQ(*conditions, c.expected) << "kind " << c.kind;
    }
}

TEST(QsdCondition, invalid_fields_fail_with_their_texts) {
    struct Case {
        std::uint32_t kind;
        ByteWriter payload;
        std::string message;
    };
    std::vector<Case> cases;
    // The type codes accepted above are multiples of 0x100, so 1 is refused here, as is 0x0700
    // (1792) in the next case.
    cases.push_back(
        {1, ByteWriter{}.u32(1).bytes(variable_entry(1, 0x0001, 0, 0).take()), "Invalid QsdVariableType 1"});
    cases.push_back(
        {2, ByteWriter{}.u32(1).bytes(variable_entry(1, 0x0700, 0, 0).take()), "Invalid QsdVariableType 1792"});
    // Code 5 lies in the gap between the ordering operators and NotEqual at 10; the next case
    // tries 11, just above it.
    cases.push_back(
        {1, ByteWriter{}.u32(1).bytes(variable_entry(1, 0, 0, 5).take()), "Invalid QsdConditionOperator 5"});
    cases.push_back({28, ByteWriter{}.i32(0).u8(11).zeros(3), "Invalid QsdConditionOperator 11"});
    cases.push_back(
        {3, ByteWriter{}.u32(1).u32(0).i32(0).u8(0).zeros(3), "Invalid QsdCondition::AbilityValue ability_type: 0"});
    // Which objects are allowed depends on the kind: 2 is the quest owner in kind 16 but is
    // refused in kinds 11 and 21.
    cases.push_back({11, ByteWriter{}.u8(2).zeros(1).u16(0).i32(0).u8(0).zeros(3),
                     "Invalid QsdCondition::ObjectVariable object 2"});
    cases.push_back({16, ByteWriter{}.u8(3).zeros(3).u32(0).u32(0), "Invalid QsdCondition::ObjectZoneTime object 3"});
    cases.push_back({21, ByteWriter{}.u8(2).zeros(3).i32(0), "Invalid QsdCondition::ObjectDistance object 2"});
    // Both entries are valid and use 4 + 2 * 8 = 20 bytes of a 22-byte payload. The two left over
    // must make the record fail.
    cases.push_back(
        {1,
         ByteWriter{}.u32(2).bytes(variable_entry(1, 0, 0, 0).take()).bytes(variable_entry(1, 0, 0, 0).take()).zeros(2),
         "Unexpected number of bytes read for condition opcode 1"});
    for (auto& c : cases) {
        auto conditions = read_conditions(c.kind, std::move(c.payload));
        ASSERT_FALSE(conditions) << c.message;
        EXPECT_EQ(conditions.error().full_text(), c.message);
    }
}

} // namespace condition_cases
} // namespace

namespace {

// The expected strings fix field names, their order and the Some/None wording for optional fields.
// Formatting a single kind directly must work as well as writing the QsdCondition that holds it,
// and its range prints with an inclusive end.
TEST(QsdCondition, debug_text_names_the_kind_and_its_fields_in_order) {
    using namespace vosk_file_readers;
    const QsdCondition condition =
        qsd_condition::QuestItem{QsdItem{5, 3}, std::nullopt, 2, QsdConditionOperator::GreaterThan};
    std::string text;
    vosk_core::debug::write(text, condition);
    EXPECT_EQ(text, "QuestItem { item: Some(QsdItem { item_number: 5, item_type: 3 }), equipment_index: None, "
                    "required_count: 2, op: GreaterThan }");
    EXPECT_EQ(fmt::format("{}", qsd_condition::WorldTime{{10, 20}}), "WorldTime { range: 10..=20 }");
}

} // namespace
