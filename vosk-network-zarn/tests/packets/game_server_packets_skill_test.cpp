/*
 * Pins the wire form of the skill packets: learning and levelling skills, the cast messages, skill
 * effects and damage, status effects and hotbar slots. Round trips show that writers and readers
 * agree, and hand-made bodies then fix the codes, bit positions and field order that a round trip
 * alone could not reveal. Further cases separate values a writer refuses from those it clamps, and
 * optional tails from fields that must be present. Many bodies encode a skill slot in one byte as
 * page * 30 + index.
 */
#include "vosk-network-zarn/src/packets/game_server_packets_skill.hpp"

#include <gtest/gtest.h>

#include "vosk-network-zarn/tests/packets/game_server_packets_test_support.hpp"

namespace {

using namespace vosk_network_zarn;
using namespace vosk_network_zarn_test;
using vosk_data::MotionId;
using vosk_data::SkillId;
using vosk_data::StatusEffectType;
using vosk_game_common::ActiveStatusEffect;
using vosk_game_common::HotbarSlot;
using vosk_game_common::SkillSlot;
using vosk_network_common::PacketError;
using Learn = PacketServerLearnSkillResult;
using LevelUp = PacketServerLevelUpSkillResult;

TEST(GameServerPacketsSkill, RecordsRoundTrip) {
    // A success may carry no skill id, which must come back as nullopt and not as skill 0.
    for (const auto& learn :
         {Learn{Learn::Success{{1, 5}, SkillId(700), {3}}}, Learn{Learn::Success{{0, 0}, std::nullopt, {0}}},
          Learn{LearnSkillError::AlreadyLearnt}, Learn{LearnSkillError::SkillPointRequirement}}) {
        EXPECT_EQ(round_trip(learn), learn);
    }
    for (const auto& level_up : {LevelUp{LevelUp::Success{{2, 29}, SkillId(12), {40}}},
                                 LevelUp{LevelUp::Error{LevelUpSkillError::MoneyRequirement, {9}}}}) {
        EXPECT_EQ(round_trip(level_up), level_up);
    }
    // The motion is an optional last byte, so each cast record is tried without and with it.
    for (const auto motion : {std::optional<MotionId>(), std::optional<MotionId>(MotionId(42))}) {
        const PacketServerCastSkillSelf self{{3}, SkillId(9), motion};
        EXPECT_EQ(round_trip(self), self);
        // The distance is a whole number because the wire drops its fraction; 1234.5 would not
        // compare equal afterwards. The position keeps its fractions, as it travels as floats.
        const PacketServerCastSkillTargetEntity entity{{3}, SkillId(9), {4}, 1234.0f, {5100.5f, 5200.25f}, motion};
        EXPECT_EQ(round_trip(entity), entity);
        const PacketServerCastSkillTargetPosition position{{3}, SkillId(9), {-1.5f, 2.5f}, motion};
        EXPECT_EQ(round_trip(position), position);
    }
    EXPECT_EQ(round_trip(PacketServerStartCastingSkill{{8}}), PacketServerStartCastingSkill{{8}});
    EXPECT_EQ(round_trip(PacketServerFinishCastingSkill{{8}, SkillId(3)}),
              (PacketServerFinishCastingSkill{{8}, SkillId(3)}));
    const PacketServerCancelCastingSkill cancel{{8}, CancelCastingSkillReason::InvalidTarget};
    EXPECT_EQ(round_trip(cancel), cancel);
    // 1023 and 4095 are the largest values for the ten-bit intelligence and the twelve-bit skill
    // id.
    const PacketServerApplySkillEffect effect{{1}, {2}, 1023, SkillId(4095), {true, false}};
    EXPECT_EQ(round_trip(effect), effect);
    // 2047 is the largest damage amount that comes back unchanged; larger ones are clamped.
    const PacketServerApplySkillDamage damage{{1},  {2},  77, SkillId(1), {false, true}, {2047, true, false},
                                              true, false};
    EXPECT_EQ(round_trip(damage), damage);
    // The values are signed 32-bit numbers, so one is negative and one is above 65535.
    PacketServerUpdateStatusEffects status{{6}, {}, {-1, 70000}};
    // Only a flag for the effect travels. The reader supplies id 12 and value 0 for this type, so
    // another id or value here would not survive the round trip.
    status.status_effects[static_cast<std::size_t>(StatusEffectType::IncreaseMaxHp)] =
        ActiveStatusEffect{vosk_data::StatusEffectId(12), 0};
    EXPECT_EQ(round_trip(status), status);
}

TEST(GameServerPacketsSkill, ReadersRefuseAnotherCommand) {
    // None of these readers takes 0x7ff. The hotbar packet has no round trip above, so it is
    // covered by reading alone.
    const auto other = packet(0x7ff, Bytes(32, 1));
    EXPECT_EQ(Learn::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(LevelUp::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerCastSkillSelf::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerCastSkillTargetEntity::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerCastSkillTargetPosition::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerStartCastingSkill::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerFinishCastingSkill::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerCancelCastingSkill::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerApplySkillEffect::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerApplySkillDamage::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerUpdateStatusEffects::read(other).error(), PacketError::InvalidPacket);
    EXPECT_EQ(PacketServerSetHotbarSlot::read(other).error(), PacketError::InvalidPacket);
}

TEST(GameServerPacketsSkill, LearnSkillResultCodes) {
    const LearnSkillError errors[] = {
        LearnSkillError::AlreadyLearnt,        LearnSkillError::JobRequirement, LearnSkillError::SkillRequirement,
        LearnSkillError::AbilityRequirement,   LearnSkillError::Full,           LearnSkillError::InvalidSkillId,
        LearnSkillError::SkillPointRequirement};
    // Paired by index with the errors above. Code 1 is left out because it marks a success.
    const std::uint8_t codes[] = {0, 2, 3, 4, 5, 6, 7};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(read_bytes<Learn>({codes[i]}), Learn{errors[i]}) << int(codes[i]);
        // An error is read from its code alone but written with five zero bytes behind it, the
        // length of a success.
        EXPECT_EQ(payload(Learn{errors[i]}.write()), (Bytes{codes[i], 0, 0, 0, 0, 0}));
    }
    EXPECT_EQ(read_bytes<Learn>({8}).error(), PacketError::InvalidPacket);
    // With code 1 the remaining fields become required. In the full body, slot byte 35 is 1 * 30 +
    // 5, so page 1 and index 5; skill id 0 reads as no skill, and 4 is the skill points.
    EXPECT_EQ(read_bytes<Learn>({1, 35}).error(), PacketError::UnexpectedEof);
    EXPECT_EQ(read_bytes<Learn>({1, 35, 0, 0, 4, 0}), (Learn{Learn::Success{{1, 5}, std::nullopt, {4}}}));
}

TEST(GameServerPacketsSkill, LevelUpSkillAlwaysReadsFourFields) {
    // Unlike the learn result, an error here needs all six bytes, because it also reports the
    // remaining skill points, 7 in the next check.
    EXPECT_EQ(read_bytes<LevelUp>({2, 0, 0}).error(), PacketError::UnexpectedEof);
    EXPECT_EQ(read_bytes<LevelUp>({2, 0, 0, 0, 7, 0}),
              (LevelUp{LevelUp::Error{LevelUpSkillError::SkillPointRequirement, {7}}}));
    // A success with skill id 0 is refused, where the learn result would accept it. With id 5 it
    // is read, and slot byte 31 gives page 1, index 1.
    EXPECT_EQ(read_bytes<LevelUp>({0, 31, 0, 0, 7, 0}).error(), PacketError::InvalidPacket);
    EXPECT_EQ(read_bytes<LevelUp>({0, 31, 5, 0, 7, 0}), (LevelUp{LevelUp::Success{{1, 1}, SkillId(5), {7}}}));
    EXPECT_EQ(read_bytes<LevelUp>({7, 0, 0, 0, 0, 0}).error(), PacketError::InvalidPacket);
    // Slot and skill are written as zeros for an error. 300 is 0x012C, so its low byte 0x2C comes
    // first.
    EXPECT_EQ(payload(LevelUp{LevelUp::Error{LevelUpSkillError::Failed, {300}}}.write()), (Bytes{1, 0, 0, 0, 0x2C, 1}));
}

TEST(GameServerPacketsSkill, CastsNeedNonZeroIdsAndTakeAnOptionalMotion) {
    // Four bytes are a whole record without a motion. The next two bodies include one but have a
    // zero skill id or a zero caster, and those fail.
    EXPECT_EQ(read_bytes<PacketServerCastSkillSelf>({1, 0, 2, 0}),
              (PacketServerCastSkillSelf{{1}, SkillId(2), std::nullopt}));
    EXPECT_EQ(read_bytes<PacketServerCastSkillSelf>({1, 0, 0, 0, 3}).error(), PacketError::InvalidPacket);
    EXPECT_EQ(read_bytes<PacketServerCastSkillSelf>({0, 0, 2, 0, 3}).error(), PacketError::InvalidPacket);
    EXPECT_EQ(read_bytes<PacketServerCastSkillSelf>({1, 0, 2}).error(), PacketError::UnexpectedEof);
    // The target comes before the skill.
    const Bytes target = {1, 0, 2, 0, 3, 0, 10, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40};
    // The distance is the word 10, followed by the floats 0x3F800000 = 1.0 and 0x40000000 = 2.0.
    // The sixteen bytes end there, so there is no motion.
    EXPECT_EQ(read_bytes<PacketServerCastSkillTargetEntity>(target),
              (PacketServerCastSkillTargetEntity{{1}, SkillId(3), {2}, 10.0f, {1.0f, 2.0f}, std::nullopt}));
    EXPECT_EQ(read_bytes<PacketServerCastSkillTargetPosition>({1, 0, 3, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 9}),
              (PacketServerCastSkillTargetPosition{{1}, SkillId(3), {1.0f, 2.0f}, MotionId(9)}));
    // This works because the body has no motion byte. With one, the prefix just before it would be
    // a complete record and would not fail.
    expect_every_prefix_is_cut_short<PacketServerCastSkillTargetEntity>(packet(0x7b3, target));
}

TEST(GameServerPacketsSkill, CastTargetDistanceIsClampedOnWriting) {
    // Negative distances become 0, those above 16 bits become 65535, and a fraction is cut off,
    // not rounded: 12.9 gives 12.
    for (const auto& [distance, wire] : {std::pair{-5.0f, 0}, std::pair{70000.0f, 65535}, std::pair{12.9f, 12}}) {
        const Bytes bytes = payload(PacketServerCastSkillTargetEntity{{1}, SkillId(3), {2}, distance, {}, {}}.write());
        // The distance follows three two-byte ids, so it sits at bytes 6 and 7.
        EXPECT_EQ(bytes[6] | bytes[7] << 8, wire) << distance;
    }
}

TEST(GameServerPacketsSkill, WritersRefuseNumbersTheWireCannotCarry) {
    // The motion travels in one byte, so 256 is refused instead of wrapping to 0.
    EXPECT_EQ(write_error(PacketServerCastSkillSelf{{1}, SkillId(2), MotionId(256)}),
              "value out of bounds for field PacketServerCastSkillSelf.cast_motion_id");
    // Page 9, index 0 would be slot 270, which does not fit in a byte. Page 8, index 15 is 255,
    // the highest that does, and is written below.
    EXPECT_EQ(write_error(Learn{Learn::Success{{9, 0}, SkillId(1), {0}}}),
              "value out of bounds for field PacketServerLearnSkillResult.skill_slot");
    EXPECT_EQ(payload(Learn{Learn::Success{{8, 15}, SkillId(1), {0}}}.write()), (Bytes{1, 255, 1, 0, 0, 0}));
    // Skill points have two bytes, so 65536 is one too many.
    EXPECT_EQ(write_error(LevelUp{LevelUp::Error{LevelUpSkillError::Failed, {65536}}}),
              "value out of bounds for field PacketServerLevelUpSkillResult.skill_points");
}

TEST(GameServerPacketsSkill, CancelCastingReasons) {
    EXPECT_EQ(read_bytes<PacketServerCancelCastingSkill>({1, 0, 1}),
              (PacketServerCancelCastingSkill{{1}, CancelCastingSkillReason::NeedAbility}));
    EXPECT_EQ(read_bytes<PacketServerCancelCastingSkill>({1, 0, 3}),
              (PacketServerCancelCastingSkill{{1}, CancelCastingSkillReason::InvalidTarget}));
    // The reasons start at 1, so 0 is as invalid as 4, the first number past the end.
    for (const std::uint8_t reason : {0, 4}) {
        EXPECT_EQ(read_bytes<PacketServerCancelCastingSkill>({1, 0, reason}).error(), PacketError::InvalidPacket);
    }
}

TEST(GameServerPacketsSkill, SkillEffectDataBits) {
    // Skill id 0 is refused even when the intelligence and flag bits are all set.
    EXPECT_EQ(read_bytes<PacketServerApplySkillEffect>({1, 0, 2, 0, 0x00, 0xF0, 0xFF}).error(),
              PacketError::InvalidPacket);
    // The last three bytes form 0x017001, low byte first. The low twelve bits give skill id 1, the
    // next two are the flags, both set, and the upper ten give intelligence 5.
    EXPECT_EQ(read_bytes<PacketServerApplySkillEffect>({1, 0, 2, 0, 0x01, 0x70, 0x01}),
              (PacketServerApplySkillEffect{{1}, {2}, 5, SkillId(1), {true, true}}));
    EXPECT_EQ(payload(written_packet(PacketServerApplySkillEffect{{1}, {2}, 5, SkillId(1), {true, true}}.write())),
              (Bytes{1, 0, 2, 0, 0x01, 0x70, 0x01}));
    // Each value is one past what its bits can hold. They are refused because the extra bit would
    // spill into the neighbouring field.
    EXPECT_EQ(write_error(PacketServerApplySkillEffect{{1}, {2}, 0, SkillId(4096), {}}),
              "value out of bounds for field SkillEffectData.skill_id");
    EXPECT_EQ(write_error(PacketServerApplySkillEffect{{1}, {2}, 1024, SkillId(1), {}}),
              "value out of bounds for field SkillEffectData.caster_intelligence");
    // The damage record packs the same three bytes, so its error names the shared field; a
    // negative intelligence is refused too.
    EXPECT_EQ(write_error(PacketServerApplySkillDamage{{1}, {2}, -1, SkillId(1), {}, {}, false, false}),
              "value out of bounds for field SkillEffectData.caster_intelligence");
}

TEST(GameServerPacketsSkill, SkillDamageCarriesTheDamageWord) {
    // The damage word is 0xD12C. Its low eleven bits are 0x12C = 300 and the five bits above are
    // flags, of which three are set: the first damage flag, killed and immediate.
    const auto read = read_bytes<PacketServerApplySkillDamage>({1, 0, 2, 0, 0x05, 0x00, 0x00, 0x2C, 0xD1});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->skill_id, SkillId(5));
    EXPECT_EQ(read->damage, (vosk_game_common::Damage{300, true, false}));
    EXPECT_TRUE(read->is_killed);
    EXPECT_TRUE(read->is_immediate);
    EXPECT_EQ(read_bytes<PacketServerApplySkillDamage>({1, 0, 2, 0, 0x05, 0x00, 0x00, 0x2C}).error(),
              PacketError::UnexpectedEof);
    // An oversized amount is clamped to 2047, not refused like an oversized skill id, so the write
    // succeeds and the read value differs from the original.
    const PacketServerApplySkillDamage big{{1}, {2}, 0, SkillId(1), {}, {3000, false, true}, false, false};
    const auto clamped = round_trip(big);
    ASSERT_TRUE(clamped);
    EXPECT_EQ(clamped->damage.amount, 2047u);
}

TEST(GameServerPacketsSkill, StatusEffectValuesRunToTheLastWholeWord) {
    // After the entity comes a four-byte flag word, where 0x10 selects IncreaseMaxHp. The values
    // fill the rest of the body in steps of four bytes, so 7 is read and the three left-over bytes
    // are dropped.
    const Bytes bytes = {1, 0, 0x10, 0, 0, 0, 7, 0, 0, 0, 1, 2, 3};
    const auto read = read_bytes<PacketServerUpdateStatusEffects>(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->updated_values, (std::vector<std::int32_t>{7}));
    EXPECT_EQ(read->status_effects[static_cast<std::size_t>(StatusEffectType::IncreaseMaxHp)],
              (ActiveStatusEffect{vosk_data::StatusEffectId(12), 0}));
    // The flag word must be complete, but a body that ends right after it is valid and has no
    // values.
    EXPECT_EQ(read_bytes<PacketServerUpdateStatusEffects>({1, 0, 0, 0, 0}).error(), PacketError::UnexpectedEof);
    EXPECT_TRUE(read_bytes<PacketServerUpdateStatusEffects>({1, 0, 0, 0, 0, 0})->updated_values.empty());
}

TEST(GameServerPacketsSkill, SetHotbarSlotReads) {
    // The low five bits of the word are the kind and the rest the number. Word 0 is an empty slot,
    // and kind 7 with number 0 reads as empty too.
    EXPECT_EQ(read_bytes<PacketServerSetHotbarSlot>({4, 0, 0}), (PacketServerSetHotbarSlot{4, std::nullopt}));
    EXPECT_EQ(read_bytes<PacketServerSetHotbarSlot>({4, 7, 0}), (PacketServerSetHotbarSlot{4, std::nullopt}));
    // The word is 3 + 35 * 32 = 0x0463, spread over two bytes: kind 3 is a skill, and slot 35 is
    // page 1, index 5.
    EXPECT_EQ(read_bytes<PacketServerSetHotbarSlot>({31, 3 | ((35 << 5) & 0xFF), 35 >> 3}),
              (PacketServerSetHotbarSlot{31, HotbarSlot{HotbarSlot::Skill{{1, 5}}}}));
    // Kind 1 with number 0 is refused, unlike kind 7 above.
    EXPECT_EQ(read_bytes<PacketServerSetHotbarSlot>({4, 1, 0}).error(), PacketError::InvalidPacket);
    EXPECT_EQ(read_bytes<PacketServerSetHotbarSlot>({4, 1}).error(), PacketError::UnexpectedEof);
}

} // namespace
