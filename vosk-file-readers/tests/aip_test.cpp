/*
 * Checks how AIP files are decoded, by building them in memory and reading them back. Fixtures go
 * through `write_aip` to `read_aip`, and `event_of` picks out the single event that `one_event`
 * wrapped around the records under test. Tables of raw records pin each opcode's layout, its
 * accepted codes and its size rule; further tests cover unknown opcodes, cut files and oversized
 * counts. A record's stated size includes its 8-byte head, which many of the expected results
 * depend on.
 */
#include "vosk-file-readers/src/aip.hpp"

#include <gtest/gtest.h>

#include "testing/files/aip_writer.hpp"
#include "vosk-core/src/log.hpp"

namespace {

using namespace vosk_file_readers;
using vosk_testing_files::AipFixture;
using vosk_testing_files::AipFixtureEvent;
using vosk_testing_files::AipFixtureRecord;
using vosk_testing_files::AipFixtureTrigger;
using vosk_testing_files::Bytes;
using vosk_testing_files::ByteWriter;
using vosk_testing_files::write_aip;
using Op = QsdConditionOperator;
using Assign = QsdRewardOperator;

vosk_core::Result<AipFile> read_aip(const Bytes& bytes) {
    VoskFileReader reader(bytes);
    return AipFile::read(reader, {});
}

// Puts the records in the first event of the first trigger, the place where `event_of` looks.
// Conditions and actions are separate lists with separate decoders, so a record must go in the
// list that its opcode belongs to.
AipFixture one_event(std::vector<AipFixtureRecord> conditions, std::vector<AipFixtureRecord> actions = {}) {
    AipFixture fixture;
    fixture.triggers = {
        AipFixtureTrigger{"trigger", {AipFixtureEvent{"event", std::move(conditions), std::move(actions)}}}};
    return fixture;
}

// Throws if the first slot is empty or its trigger has no event, so call it only after the read
// has been asserted. The reference points into `file` and must not outlive it.
const AipEvent& event_of(const AipFile& file) {
    return file.triggers[0].value().events.at(0);
}

// Leaves the stated size to the writer, so it agrees with the payload. Tests that need a size that
// disagrees build `AipFixtureRecord` directly and fill in the third field.
AipFixtureRecord record(std::uint32_t opcode, ByteWriter payload) {
    return AipFixtureRecord{opcode, payload.take(), std::nullopt};
}

// Expected when the record's side byte is 0. The other values in the table (1, 2 and 4) expect
// `AipConditionNearbyOtherSide`, with the same fields.
AipConditionNearbySideZero side_zero(AipNearbyEntities fields) {
    return AipConditionNearbySideZero{fields};
}

AipConditionNearbyOtherSide other_side(AipNearbyEntities fields) {
    return AipConditionNearbyOtherSide{fields};
}

TEST(AipFile, header_only_file_has_six_empty_slots) {
    AipFixture fixture;
    fixture.idle_interval = 12;
    fixture.header_value = 0xCAFE;
    fixture.name = "a name that is read and dropped";
    auto file = read_aip(write_aip(fixture));
    ASSERT_TRUE(file) << file.error().full_text();
    for (const auto& slot : file->triggers) {
        EXPECT_FALSE(slot);
    }
    // The stored number counts whole seconds, so 12 is read as 12 s with no scaling.
    EXPECT_EQ(file->idle_interval, std::chrono::seconds(12));
    EXPECT_EQ(file->header_value, 0xCAFEu);
}

TEST(AipFile, keeps_the_first_six_of_eight_triggers_but_reads_all) {
    AipFixture fixture;
    for (int i = 0; i < 8; ++i) {
        fixture.triggers.push_back(AipFixtureTrigger{fmt::format("t{}", i), {AipFixtureEvent{"e", {}, {}}}});
    }
    auto file = read_aip(write_aip(fixture));
    ASSERT_TRUE(file) << file.error().full_text();
    // Slots keep file order, so t0 to t5 fill them and t6 and t7 are dropped.
    for (std::size_t i = 0; i < 6; ++i) {
        ASSERT_TRUE(file->triggers[i]);
        EXPECT_EQ(file->triggers[i]->name, fmt::format("t{}", i));
        EXPECT_EQ(file->triggers[i]->events.at(0).name, "e");
    }

    // Assignment code 8 is outside the accepted 5 to 7. It sits in the last trigger, which never
    // reaches a slot, so the error shows that dropped triggers are still decoded in full and can
    // fail the whole file.
    fixture.triggers[7].events[0].actions = {record(0x0B00001A, ByteWriter{}.u16(0).u16(0).i32(0).u8(8).zeros(3))};
    auto damaged = read_aip(write_aip(fixture));
    ASSERT_FALSE(damaged) << "the eighth trigger is read before it is dropped";
    EXPECT_EQ(damaged.error().full_text(), "Invalid value");
}

// Two encodings of a comparison occur here. The variable, owner, 0x04000013 and 0x0400001C records
// use a code: 0 equals, 1 greater, 2 greater or equal, 3 less, 4 less or equal, 10 not equal.
// Opcodes such as 0x04000005 and 0x0400000B use a flag whose meaning depends on the opcode: 1
// gives less or equal in the first and strictly less in the second. Mixing up the two would still
// decode without an error, but to the wrong operator.
TEST(AipFile, decodes_every_condition_opcode) {
    struct Case {
        AipFixtureRecord record;
        AipCondition expected;
    };
    // Distances are multiplied by 100, so -2 becomes -200. The product wraps in 32 bits:
    // 0x7FFFFFFF * 100 is 50 * 2^32 - 100, which leaves 0xFFFFFF9C, or -100. A selector stored as
    // u32 counts only by its low byte, so 0x105 gives 5. Clock times become minutes of the day:
    // 8:30 is 8 * 60 + 30 = 510 and 17:45 is 1065. The first number of a variable condition comes
    // from the opcode, not the payload, and does not follow opcode order: 0x0400001D gives 1,
    // while 0x04000010 gives 2.
    const std::vector<Case> cases = {
        {record(0x04000002, ByteWriter{}.u32(9).u8(3).zeros(3)), AipConditionDamage{9, Op::GreaterThanEqual, true}},
        {record(0x04000003, ByteWriter{}.i32(-2).u8(0).zeros(1).i16(-5).i16(7).u16(3)),
         side_zero({-200, 3, {-5, 7}, std::nullopt})},
        {record(0x04000003, ByteWriter{}.i32(2).u8(4).zeros(1).i16(1).i16(2).u16(1)),
         other_side({200, 1, {1, 2}, std::nullopt})},
        {record(0x04000004, ByteWriter{}.i32(0x7FFFFFFF)),
         AipConditionDistance{static_cast<std::int32_t>(0xFFFFFF9C), Op::GreaterThanEqual, 0}},
        {record(0x04000005, ByteWriter{}.i32(3).u8(1).zeros(3)), AipConditionDistance{300, Op::LessThanEqual, 2}},
        {record(0x04000005, ByteWriter{}.i32(3).u8(0).zeros(3)), AipConditionDistance{300, Op::GreaterThanEqual, 2}},
        {record(0x04000006, ByteWriter{}.u32(0x105).u32(50).u8(1).zeros(3)),
         AipConditionAbilityValue{5, 50, Op::LessThanEqual}},
        {record(0x04000007, ByteWriter{}.u32(30).u8(0).zeros(3)), AipConditionHealthPercent{30, Op::GreaterThanEqual}},
        {record(0x04000008, ByteWriter{}.u8(40).zeros(3)), AipConditionRandom{{0, 100}, 40, Op::LessThan}},
        {record(0x04000009, ByteWriter{}.i32(1).i16(-1).i16(9).u8(0).zeros(3)), side_zero({100, 1, {-1, 9}, {}})},
        {record(0x04000009, ByteWriter{}.i32(1).i16(-1).i16(9).u8(2).zeros(3)), other_side({100, 1, {-1, 9}, {}})},
        {record(0x0400000A, ByteWriter{}), AipConditionNoTarget{}},
        {record(0x0400000B, ByteWriter{}.u8(2).u8(1).zeros(2)), AipConditionCompareTargetAbility{2, Op::LessThan}},
        {record(0x0400000B, ByteWriter{}.u8(0).u8(0).zeros(2)), AipConditionCompareTargetAbility{0, Op::GreaterThan}},
        {record(0x0400000C, ByteWriter{}.u8(5).zeros(3).i32(-4).u8(0).zeros(3)),
         AipConditionTargetAbilityValue{5, -4, Op::GreaterThanEqual}},
        {record(0x0400000D, ByteWriter{}.u8(0).zeros(3)), AipConditionZeroFlag{true}},
        {record(0x0400000D, ByteWriter{}.u8(1).zeros(3)), AipConditionZeroFlag{false}},
        {record(0x0400000E, ByteWriter{}.u8(1).u8(7).u8(0).zeros(1)), AipConditionStatusEffect{true, false, 2}},
        {record(0x0400000E, ByteWriter{}.u8(0).u8(1).u8(9).zeros(1)), AipConditionStatusEffect{false, true, 1}},
        {record(0x0400000F, ByteWriter{}.u16(4).zeros(2).i32(-1).u8(10).zeros(3)),
         AipConditionVariable{0, 4, -1, Op::NotEqual}},
        {record(0x04000010, ByteWriter{}.u16(1).zeros(2).i32(2).u8(0).zeros(3)),
         AipConditionVariable{2, 1, 2, Op::Equals}},
        {record(0x04000011, ByteWriter{}.u16(1).zeros(2).i32(2).u8(4).zeros(3)),
         AipConditionVariable{3, 1, 2, Op::LessThanEqual}},
        {record(0x0400001D, ByteWriter{}.u16(1).zeros(2).i32(2).u8(3).zeros(3)),
         AipConditionVariable{1, 1, 2, Op::LessThan}},
        {record(0x04000012, ByteWriter{}.u32(77)), AipConditionSelectNpc{77}},
        {record(0x04000013, ByteWriter{}.i32(5).u8(1).zeros(3)), AipConditionDistance{500, Op::GreaterThan, 1}},
        {record(0x04000014, ByteWriter{}.u32(3).u32(8)), AipConditionValueRange{{3, 8}}},
        {record(0x04000015, ByteWriter{}.u8(1).zeros(3).i32(6).u8(2).zeros(3)),
         AipConditionOwnerAbilityValue{1, 6, Op::GreaterThanEqual}},
        {record(0x04000016, ByteWriter{}), AipConditionHasOwner{}},
        {record(0x04000017, ByteWriter{}), AipConditionNoOwner{}},
        {record(0x04000018, ByteWriter{}.u32(1).u32(15)), AipConditionDayRange{{1, 15}}},
        {record(0x04000019, ByteWriter{}.u8(3).u8(8).u8(30).u8(17).u8(45).zeros(3)),
         AipConditionMinuteRange{3, {510, 1065}}},
        {record(0x0400001A, ByteWriter{}.u8(1).u8(0).u8(5).u8(1).u8(0).zeros(3)),
         AipConditionWeekMinuteRange{1, {5, 60}}},
        {record(0x0400001B, ByteWriter{}.u16(2).u16(4)), AipConditionChannelRange{{2, 4}}},
        {record(0x0400001C, ByteWriter{}.i32(1).u8(1).zeros(1).i16(2).i16(3).u16(4).u8(1).zeros(3)),
         other_side({100, 4, {2, 3}, Op::GreaterThan})},
        {record(0x0400001E, ByteWriter{}.u8(0).zeros(3)), AipConditionChoiceFirst{}},
        {record(0x0400001E, ByteWriter{}.u8(1).zeros(3)), AipConditionChoiceSecond{}},
    };
    // Each case gets a file of its own, so one bad record can't shift the bytes of the next. The
    // hex opcode in the message tells which case failed.
    for (const auto& c : cases) {
        auto file = read_aip(write_aip(one_event({c.record})));
        ASSERT_TRUE(file) << std::hex << c.record.opcode << ": " << file.error().full_text();
        // Must stop the test on a mismatch, since the next line indexes the first condition.
        ASSERT_EQ(event_of(*file).conditions.size(), 1u);
        EXPECT_EQ(event_of(*file).conditions[0], c.expected) << std::hex << c.record.opcode;
    }
}

TEST(AipFile, decodes_every_action_opcode) {
    struct Case {
        AipFixtureRecord record;
        // Empty when the opcode is known but yields no action, as for 0x0B000016 and 0x0B000017:
        // the record is read and nothing is added to the event.
        std::optional<AipAction> expected;
    };
    // The three zeros after the string are padding that the reader has to step over; they must not
    // end up in the message.
    Bytes message_payload = ByteWriter{}.u16_string("hello").zeros(3).take();
    // Moves scale their distance by 100 (2 becomes 200), but 0x0B000011 keeps its 7 as stored.
    // 0x0B000006 stores no distance and gets 200. Spawns without a stored distance get 150, while
    // 0x0B000015 and 0x0B000026 take theirs unscaled, 40 and 20. In 0x0B000021 a first value of 0
    // means none, so it decodes to `std::nullopt`. 0x0B000013 stores 11, 12, 13 but its second
    // value goes to the last field, giving 11, 13, 12. Assignment codes are 5 set, 6 add and 7
    // subtract.
    const std::vector<Case> cases = {
        {record(0x0B000001, ByteWriter{}), AipActionStop{}},
        {record(0x0B000002, ByteWriter{}.u8(9).zeros(3)), AipActionMotion{9}},
        {record(0x0B000003, ByteWriter{}.u32(123)), AipActionSay{123}},
        {record(0x0B000004, ByteWriter{}.i32(2).u8(1).zeros(3)), AipActionMove{200, 1, true}},
        {record(0x0B000005, ByteWriter{}.i32(-2).u8(0).zeros(3)), AipActionMove{-200, 0, false}},
        {record(0x0B000006, ByteWriter{}.u8(1).zeros(3)), AipActionMove{200, 2, true}},
        {record(0x0B000007, ByteWriter{}.i32(1).u8(3).u8(0).zeros(2)), AipActionMoveBySelector{100, 3, true}},
        {record(0x0B000008, ByteWriter{}), AipActionAttackNearby{}},
        {record(0x0B000009, ByteWriter{}.i32(4).u8(2).zeros(3)), AipActionMoveAway{400, true}},
        {record(0x0B00000A, ByteWriter{}.u16(65535)), AipActionTransform{65535}},
        {record(0x0B00000B, ByteWriter{}.u16(301)), AipActionSpawn{301, 150, 0, false}},
        {record(0x0B00000C, ByteWriter{}.i32(5).i32(-6)), AipActionCallNearby{0, std::nullopt, 5, -6}},
        {record(0x0B00000D, ByteWriter{}), AipActionAttackTarget{}},
        {record(0x0B00000E, ByteWriter{}), AipActionAttackAttacker{}},
        {record(0x0B00000F, ByteWriter{}.i32(8)), AipActionCallNearby{2, std::nullopt, 8, std::nullopt}},
        {record(0x0B000010, ByteWriter{}), AipActionFlee{}},
        {record(0x0B000011, ByteWriter{}.i32(7)), AipActionMove{7, 0, true}},
        {record(0x0B000012, ByteWriter{}.u16(1).u16(2).u16(3).u16(4).u16(5)), AipActionValueList{{1, 2, 3, 4, 5}}},
        {record(0x0B000013, ByteWriter{}.u16(11).u16(12).i32(13)), AipActionCallNearby{1, 11, 13, 12}},
        {record(0x0B000014, ByteWriter{}), AipActionAttackTarget{}},
        {record(0x0B000015, ByteWriter{}.u16(9).u8(2).zeros(1).i32(40)), AipActionSpawn{9, 40, 2, false}},
        {record(0x0B000016, ByteWriter{}), std::nullopt},
        {record(0x0B000017, ByteWriter{}), std::nullopt},
        {record(0x0B000018, ByteWriter{}), AipActionRemoveSelf{}},
        {record(0x0B000019, ByteWriter{}.u8(3).zeros(1).i16(-1).i16(2)), AipActionSelectorValues{3, -1, 2}},
        {record(0x0B00001A, ByteWriter{}.u16(2).zeros(2).i32(-3).u8(5).zeros(3)),
         AipActionSetVariable{0, 2, -3, Assign::Set}},
        {record(0x0B00001B, ByteWriter{}.u16(2).zeros(2).i32(3).u8(6).zeros(3)),
         AipActionSetVariable{2, 2, 3, Assign::Add}},
        {record(0x0B00001C, ByteWriter{}.u16(2).zeros(2).i32(3).u8(7).zeros(3)),
         AipActionSetVariable{3, 2, 3, Assign::Subtract}},
        {record(0x0B000024, ByteWriter{}.u16(2).zeros(2).i32(3).u8(5).zeros(3)),
         AipActionSetVariable{1, 2, 3, Assign::Set}},
        {record(0x0B00001D, ByteWriter{}.u8(2).zeros(3).u32(99)), AipActionSelectorValue{2, 99}},
        {record(0x0B00001E, ByteWriter{}), AipActionTargetOwner{}},
        {AipFixtureRecord{0x0B00001F, message_payload, std::nullopt}, AipActionMessage{"hello"}},
        {record(0x0B000020, ByteWriter{}), AipActionAttackOwnerTarget{}},
        {record(0x0B000021, ByteWriter{}.u16(0).u8(1).zeros(1)), AipActionOptionalValueFlag{std::nullopt, true}},
        {record(0x0B000021, ByteWriter{}.u16(4).u8(0).zeros(1)), AipActionOptionalValueFlag{4, false}},
        {record(0x0B000022, ByteWriter{}.u16(6).u8(2).zeros(1)), AipActionOptionalValueSelector{6, 2}},
        {record(0x0B000023, ByteWriter{}.u16(1).u16(2)), AipActionValuePair{1, 2}},
        {record(0x0B000025, ByteWriter{}.u16(3).u8(1).zeros(1)), AipActionSpawn{3, 150, 0, true}},
        {record(0x0B000026, ByteWriter{}.u16(3).u8(1).zeros(1).i32(20).u8(1).zeros(3)), AipActionSpawn{3, 20, 1, true}},
    };
    for (const auto& c : cases) {
        auto file = read_aip(write_aip(one_event({}, {c.record})));
        ASSERT_TRUE(file) << std::hex << c.record.opcode << ": " << file.error().full_text();
        const auto& actions = event_of(*file).actions;
        // Handled before the size check, which expects exactly one action and would fail for
        // opcodes that yield none.
        if (!c.expected) {
            EXPECT_TRUE(actions.empty()) << std::hex << c.record.opcode;
            continue;
        }
        ASSERT_EQ(actions.size(), 1u) << std::hex << c.record.opcode;
        EXPECT_EQ(actions[0], *c.expected) << std::hex << c.record.opcode;
    }
}

// A byte outside its code table must fail the read, not fall back to a default. The fixture event
// doubles as the test case: its name labels the failure, and the list that holds the record
// chooses the condition or action decoder.
TEST(AipFile, bytes_outside_their_codes_fail_with_invalid_value) {
    // The values sit just outside what is accepted. Comparison 5 falls in the gap between 4 and
    // 10, and 11 lies above it; assignments 4 and 8 lie on either side of 5 to 7. Selector limits
    // differ by opcode: 3 is valid in 0x0B000019 but not in 0x0B000022. The record sizes are
    // right, so only the code can cause the error.
    const std::vector<AipFixtureEvent> cases = {
        {"comparison 5", {record(0x0400000F, ByteWriter{}.u16(0).zeros(2).i32(0).u8(5).zeros(3))}, {}},
        {"comparison 11", {record(0x04000015, ByteWriter{}.u8(0).zeros(3).i32(0).u8(11).zeros(3))}, {}},
        {"selector 6", {record(0x0400000B, ByteWriter{}.u8(6).u8(0).zeros(2))}, {}},
        {"u32 selector low byte 6", {record(0x04000006, ByteWriter{}.u32(0x06).u32(0).u8(0).zeros(3))}, {}},
        {"choice 2", {record(0x0400001E, ByteWriter{}.u8(2).zeros(3))}, {}},
        {"assignment 8", {}, {record(0x0B00001A, ByteWriter{}.u16(0).zeros(2).i32(0).u8(8).zeros(3))}},
        {"assignment 4", {}, {record(0x0B000024, ByteWriter{}.u16(0).zeros(2).i32(0).u8(4).zeros(3))}},
        {"selector 4 of 0-3", {}, {record(0x0B000019, ByteWriter{}.u8(4).zeros(1).i16(0).i16(0))}},
        {"mode 3", {}, {record(0x0B000015, ByteWriter{}.u16(0).u8(3).zeros(1).i32(0))}},
        {"selector 3 of 0-2", {}, {record(0x0B000022, ByteWriter{}.u16(0).u8(3).zeros(1))}},
    };
    for (const auto& event : cases) {
        AipFixture fixture;
        fixture.triggers = {AipFixtureTrigger{"t", {event}}};
        auto file = read_aip(write_aip(fixture));
        ASSERT_FALSE(file) << event.name;
        // Callers can tell this failure by its type as well as its text, so both are checked.
        EXPECT_NE(file.error().find<AipReadError>(), nullptr) << event.name;
        EXPECT_EQ(file.error().full_text(), "Invalid value") << event.name;
    }
    // The debug form prints the bare name, unlike the spaced text that `full_text` gives.
    EXPECT_EQ(fmt::format("{:?}", AipReadError{}), "InvalidValue");
}

// The stated size must match what the opcode's layout uses; otherwise the next record would be
// read from the wrong place. The message gives the opcode in upper-case hex without a prefix.
TEST(AipFile, record_sizes_that_disagree_with_the_layout_fail) {
    struct Case {
        bool condition;
        AipFixtureRecord record;
        std::string message;
    };
    // 0x04000002 uses 8 payload bytes, so its size must be 8 + 8 = 16. A 12-byte payload states 20
    // and fails for being too long; a stated 12 fails for being too short. 0x0B000012 reads ten
    // bytes and needs at least 18, so 16 fails. The last two opcodes are unknown, yet sizes 4 and
    // 7 still fail, because no record can be shorter than its 8-byte head.
    const std::vector<Case> cases = {
        {true, {0x04000002, Bytes(12, 0), std::nullopt}, "Unexpected number of bytes read for opcode 4000002"},
        {true, {0x04000002, Bytes(8, 0), 12}, "Unexpected number of bytes read for opcode 4000002"},
        {false, {0x0B000016, Bytes(4, 0), std::nullopt}, "Unexpected number of bytes read for opcode B000016"},
        {false, {0x0B000012, Bytes(10, 0), 16}, "Unexpected number of bytes read for opcode B000012"},
        {false,
         {0x0B00001F, ByteWriter{}.u16_string("abcd").take(), 9},
         "Unexpected number of bytes read for opcode B00001F"},
        // A size below the head would re-read the same record forever.
        {true, {0x04000002, Bytes(8, 0), 0}, "Unexpected number of bytes read for opcode 4000002"},
        {true, {0x04000030, {}, 4}, "Unexpected number of bytes read for opcode 4000030"},
        {false, {0x0B000030, {}, 7}, "Unexpected number of bytes read for opcode B000030"},
    };
    for (const auto& c : cases) {
        // The record is written twice so that data follows the first copy; the error then comes
        // from the size and not from reaching the end of the file.
        const auto fixture = c.condition ? one_event({c.record, c.record}) : one_event({}, {c.record, c.record});
        auto file = read_aip(write_aip(fixture));
        ASSERT_FALSE(file) << c.message;
        EXPECT_EQ(file.error().full_text(), c.message);
    }
}

TEST(AipFile, unknown_opcodes_are_logged_and_skipped_by_their_size) {
    // Must exist before the read, or the warnings would be logged with nothing to capture them.
    vosk_core::LogCapture log;
    const AipFixtureRecord unknown_condition{0x04000020, Bytes(12, 0xEE), std::nullopt};
    const AipFixtureRecord unknown_action{0x0B0000AB, Bytes(3, 0xEE), std::nullopt};
    // A known record follows each unknown one. It decodes correctly only if the skip used the
    // stated size exactly, including the 3-byte payload, which shows that records are not rounded
    // up to a multiple of four.
    auto file = read_aip(write_aip(one_event({unknown_condition, record(0x04000012, ByteWriter{}.u32(5))},
                                             {unknown_action, record(0x0B000001, ByteWriter{})})));
    ASSERT_TRUE(file) << file.error().full_text();
    EXPECT_EQ(event_of(*file).conditions, (std::vector<AipCondition>{AipConditionSelectNpc{5}}));
    EXPECT_EQ(event_of(*file).actions, (std::vector<AipAction>{AipActionStop{}}));
    // One warning per unknown record. The two texts differ: the action message has a 0x prefix and
    // the condition message has none, so a search of the logs has to allow for both.
    EXPECT_EQ(log.count("Unimplemented AIP condition opcode: 4000020", spdlog::level::warn), 1u);
    EXPECT_EQ(log.count("Unimplemented AIP action opcode: 0xB0000AB", spdlog::level::warn), 1u);
}

// These two opcodes accept bytes after their data, where 0x04000002 would fail. The list uses 10
// of its 20 payload bytes, and its size of 28 is 8 + 20; the message leaves six bytes over. The
// final say action decodes to 1 only if the reader jumped to both record ends.
TEST(AipFile, skipping_records_move_to_the_record_end) {
    auto file = read_aip(
        write_aip(one_event({}, {{0x0B000012, ByteWriter{}.u16(1).u16(2).u16(3).u16(4).u16(5).zeros(10).take(), 28},
                                 {0x0B00001F, ByteWriter{}.u16_string("hi").zeros(6).take(), std::nullopt},
                                 record(0x0B000003, ByteWriter{}.u32(1))})));
    ASSERT_TRUE(file) << file.error().full_text();
    EXPECT_EQ(event_of(*file).actions,
              (std::vector<AipAction>{AipActionValueList{{1, 2, 3, 4, 5}}, AipActionMessage{"hi"}, AipActionSay{1}}));
}

TEST(AipFile, every_cut_of_the_file_fails_with_unexpected_end) {
    // Holds a fixed-size condition, one with an opcode outside the decoding table, a value list
    // and a string, so the cuts fall inside each of these kinds. The skipped record matters most:
    // a skip that did not check the remaining bytes could step past the end unnoticed.
    const Bytes bytes = write_aip(one_event({record(0x04000002, ByteWriter{}.u32(1).u8(1).zeros(3)),
                                             AipFixtureRecord{0x04000040, Bytes(6, 1), std::nullopt}},
                                            {record(0x0B000012, ByteWriter{}.u16(1).u16(2).u16(3).u16(4).u16(5)),
                                             record(0x0B00001F, ByteWriter{}.u16_string("text"))}));
    // The whole file must read first; otherwise the cuts below could fail for some other reason.
    ASSERT_TRUE(read_aip(bytes));
    // Runs from the empty file to one byte short, so even the loss of the last byte has to be
    // reported.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        auto file = read_aip(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)));
        ASSERT_FALSE(file) << "cut at " << size;
        EXPECT_EQ(file.error().full_text(), "Unexpected end of file") << "cut at " << size;
    }
}

TEST(AipFile, counts_beyond_the_data_fail_before_allocating) {
    const Bytes name(32, 0);
    // The huge count moves inwards: first the triggers, then the events of one trigger, then the
    // records of one event. At 8 head bytes each, 0x20000000 records need 2^32 bytes, which is 0
    // in 32 bits, so a check done in that width would let the count through. The 100 zeros leave
    // some data after each count, but far less than it calls for.
    const std::vector<Bytes> cases = {
        ByteWriter{}.u32(0xFFFFFFFF).u32(0).u32(0).u32(0).zeros(100).take(),
        ByteWriter{}.u32(1).u32(0).u32(0).u32(0).bytes(name).u32(0xFFFFFFFF).zeros(100).take(),
        ByteWriter{}.u32(1).u32(0).u32(0).u32(0).bytes(name).u32(1).bytes(name).u32(0x20000000).zeros(100).take(),
    };
    for (const auto& bytes : cases) {
        auto file = read_aip(bytes);
        ASSERT_FALSE(file);
        EXPECT_EQ(file.error().full_text(), "Unexpected end of file");
    }
}

} // namespace
