/*
 * Compares encoded conditions and rewards with bytes written out by hand. A round trip cannot show
 * a mistake that reader and writer share, so the padding, the choice between equivalent forms, the
 * clamping of numbers and the length limits are fixed here. Expected records begin with their
 * total size, which counts the size field itself, followed by the kind.
 */
#include "vosk-file-readers/src/qsd_condition.hpp"
#include "vosk-file-readers/src/qsd_reward.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "testing/files/byte_writer.hpp"

namespace {

using namespace vosk_file_readers;
using vosk_testing_files::Bytes;
using vosk_testing_files::ByteWriter;

// At least one zero always follows the text. "abc" takes 2 + 3 bytes and 3 zeros to reach 8; "ab"
// takes 2 + 2 and is already aligned, yet gets 4 more zeros because it still needs a terminator.
// Both records are therefore 16 bytes long with the 8-byte header.
TEST(QsdRecordEncoding, text_records_are_padded_to_four_bytes_with_at_least_one_zero) {
    struct Case {
        QsdReward reward;
        Bytes expected;
    };
    const std::vector<Case> cases = {
        {qsd_reward::Trigger{"abc"}, ByteWriter{}.u32(16).u32(9).u16_string("abc").zeros(3).take()},
        {qsd_reward::Trigger{"ab"}, ByteWriter{}.u32(16).u32(9).u16_string("ab").zeros(4).take()},
        {qsd_reward::CallLuaFunction{""}, ByteWriter{}.u32(12).u32(29).u16(0).zeros(2).take()},
        {qsd_reward::TriggerAfterDelay{QsdObjectType::SelectedEvent, std::chrono::seconds(30), "ab"},
         ByteWriter{}.u32(24).u32(13).u8(1).zeros(3).u32(30).u16_string("ab").zeros(4).take()},
        {qsd_reward::TriggerForZoneTeam{1, 2, "abcd"},
         ByteWriter{}.u32(20).u32(19).u16(1).u16(2).u16_string("abcd").zeros(2).take()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encode_qsd_reward(c.reward).value(), c.expected);
    }
}

TEST(QsdRecordEncoding, chosen_forms_of_conditions) {
    using namespace qsd_condition;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        QsdCondition condition;
        Bytes expected;
    };
    // Party writes GreaterThanEqual as 0, not as its usual code 2, while LessThan keeps code 3.
    // Coordinates are clamped to u32: negative and NaN give 0, 1e12 gives 0xFFFFFFFF. The time 510
    // is split into 8 and 30. Item {1000, 2} needs the wide form 2 * 1,000,000 + 1000, because 2 *
    // 1000 + 1000 would be 3000 and clash with the narrow form of type 3.
    const std::vector<Case> cases = {
        {Party{true, QsdConditionOperator::GreaterThanEqual, 5},
         ByteWriter{}.u32(20).u32(5).u8(1).zeros(3).i32(5).u8(0).zeros(3).take()},
        {Party{false, QsdConditionOperator::LessThan, 5},
         ByteWriter{}.u32(20).u32(5).u8(0).zeros(3).i32(5).u8(3).zeros(3).take()},
        {Position{1, -4.0f, nan, 2}, ByteWriter{}.u32(28).u32(6).u32(1).u32(0).u32(0).u32(0).i32(2).take()},
        {Position{1, 1e12f, 7.9f, 2}, ByteWriter{}.u32(28).u32(6).u32(1).u32(0xFFFFFFFF).u32(7).u32(0).i32(2).take()},
        {HasSkill{42, true}, ByteWriter{}.u32(20).u32(9).u32(42).u32(42).u8(1).zeros(3).take()},
        {MonthDayTime{std::nullopt, {510, 1020}},
         ByteWriter{}.u32(16).u32(18).u8(0).u8(8).u8(30).u8(17).u8(0).zeros(3).take()},
        {QuestItem{QsdItem{1000, 2}, std::nullopt, 1, QsdConditionOperator::Equals},
         ByteWriter{}.u32(28).u32(4).u32(1).u32(2'001'000).u32(0).u32(1).u8(0).zeros(3).take()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encode_qsd_condition(c.condition).value(), c.expected);
    }
}

// Spawn coordinates are signed, so -1e12 stops at the lowest i32 and not at 0 as in the Position
// condition. 2.5 is cut to 2. The first 3 in the bytes is the code for a fixed position, the
// second is the position's own first field.
TEST(QsdRecordEncoding, spawn_positions_saturate_to_i32) {
    using L = QsdSpawnMonsterLocation;
    const qsd_reward::SpawnMonster spawn{1, 2, L{L::Position{3, -1e12f, 2.5f}}, 4, 5};
    EXPECT_EQ(encode_qsd_reward(spawn).value(), ByteWriter{}
                                                    .u32(40)
                                                    .u32(8)
                                                    .u32(1)
                                                    .u32(2)
                                                    .u8(3)
                                                    .zeros(3)
                                                    .u32(3)
                                                    .i32(std::numeric_limits<std::int32_t>::min())
                                                    .i32(2)
                                                    .i32(4)
                                                    .u32(5)
                                                    .take());
}

} // namespace

namespace {

// Lengths and counts are stored in 16 bits. Without the refusal, 65536 variables would be stored
// as 0 and the record would no longer match its contents. 65535 bytes of text is the longest that
// still passes.
TEST(QsdRecordEncoding, texts_and_lists_too_long_for_their_length_are_refused) {
    const std::string long_text(70000, 'a');
    EXPECT_EQ(encode_qsd_reward(qsd_reward::Trigger{long_text}).error().full_text(),
              "Cannot write a text of 70000 bytes");
    EXPECT_FALSE(encode_qsd_reward(qsd_reward::TriggerForZoneTeam{1, 2, long_text}));
    qsd_reward::FormatAnnounceMessage message{1, {}};
    message.variables.resize(0x10000);
    EXPECT_EQ(encode_qsd_reward(message).error().full_text(),
              "Cannot write QsdReward::FormatAnnounceMessage with 65536 variables");
    EXPECT_TRUE(encode_qsd_reward(qsd_reward::Trigger{std::string(65535, 'a')}));
}

} // namespace
