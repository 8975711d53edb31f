/*
 * Checks the small shared value codecs: enumerations, party rules, clan marks, entity ids, the
 * damage word and spawn command states. Bytes are compared with values in both directions, and
 * cases where the two directions differ are tested apart, such as amounts that are clamped, ids
 * that are cut to 16 bits and states that share an encoding. Rules and DamageWord are stand-alone
 * holders with the member names that their codecs access, so those codecs can be run without a
 * full packet.
 */
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"

#include <gtest/gtest.h>

#include "vosk-network-zarn/tests/packets/packet_test_bytes.hpp"

namespace {

using namespace vosk_network_zarn;
using vosk_data::ClanMemberPosition;
using vosk_game_common::CharacterGender;
using vosk_game_common::ClanMark;
using vosk_game_common::ClientEntityId;
using vosk_game_common::MoveMode;
using vosk_game_common::PartyItemSharing;
using vosk_game_common::PartyXpSharing;
using vosk_game_common::SpawnCommandState;
using vosk_network_common::PacketError;
using vosk_network_zarn_test::Bytes;
using vosk_network_zarn_test::invalid_packet;
using vosk_network_zarn_test::ok;
using vosk_network_zarn_test::read_by;
using vosk_network_zarn_test::written;
using vosk_network_zarn_test::written_by;

TEST(CommonPacketsValues, SmallEnumerationsRejectCodesPastTheirLastValue) {
    // Going up to 7 takes each of the three enumerations past its end: gender stops at 1, move
    // mode at 2 and clan position at 6. A bad code must be refused, not cast to an enumerator that
    // does not exist.
    for (std::uint8_t code = 0; code <= 7; ++code) {
        const Bytes bytes{code};
        const auto gender = read_by<CharacterGender>(bytes, wire::character_gender_u8);
        const auto move = read_by<MoveMode>(bytes, wire::move_mode_u8);
        const auto rank = read_by<ClanMemberPosition>(bytes, wire::clan_member_position_u8);
        if (code <= 1) {
            EXPECT_EQ(gender, static_cast<CharacterGender>(code));
        } else {
            EXPECT_EQ(gender, invalid_packet);
        }
        if (code <= 2) {
            EXPECT_EQ(move, static_cast<MoveMode>(code));
        } else {
            EXPECT_EQ(move, invalid_packet);
        }
        if (code <= 6) {
            EXPECT_EQ(rank, static_cast<ClanMemberPosition>(code));
            EXPECT_EQ(written_by(static_cast<ClanMemberPosition>(code), wire::clan_member_position_u8), bytes);
        } else {
            EXPECT_EQ(rank, invalid_packet);
        }
    }
    EXPECT_EQ(written_by(CharacterGender::Female, wire::character_gender_u8), Bytes{1});
    EXPECT_EQ(written_by(MoveMode::Drive, wire::move_mode_u8), Bytes{2});
}

// The members `party_rules_of` reads and writes.
struct Rules {
    // The defaults are the choices encoded by a clear bit, so a default object corresponds to the
    // byte 0x00.
    PartyItemSharing item_sharing = PartyItemSharing::EqualLootDistribution;
    PartyXpSharing xp_sharing = PartyXpSharing::EqualShare;
    friend bool operator==(const Rules&, const Rules&) = default;
};

TEST(CommonPacketsValues, PartyRulesUseBitsSevenAndZeroOnly) {
    // Bit 7 selects the item sharing and bit 0 the experience sharing. Setting one at a time shows
    // that they are not swapped.
    EXPECT_EQ(written_by(Rules{PartyItemSharing::AcquisitionOrder, PartyXpSharing::EqualShare}, wire::party_rules_of),
              Bytes{0x80});
    EXPECT_EQ(written_by(Rules{PartyItemSharing::EqualLootDistribution, PartyXpSharing::DistributedByLevel},
                         wire::party_rules_of),
              Bytes{0x01});
    // 0x7E sets all the bits between the two that count. They are ignored, so the result equals
    // that of 0x00, and 0xFF likewise reads as both rules set.
    EXPECT_EQ(read_by<Rules>(Bytes{0x7E}, wire::party_rules_of),
              (Rules{PartyItemSharing::EqualLootDistribution, PartyXpSharing::EqualShare}));
    EXPECT_EQ(read_by<Rules>(Bytes{0xFF}, wire::party_rules_of),
              (Rules{PartyItemSharing::AcquisitionOrder, PartyXpSharing::DistributedByLevel}));
}

struct MarkCase {
    Bytes bytes;
    // Empty means that the bytes must be refused; such a row is not used for writing.
    std::optional<ClanMark> mark;
};

TEST(CommonPacketsValues, ClanMarkIsPremadeOrCustomByItsBackground) {
    // Two 16-bit halves, low byte first. A nonzero first half makes a premade mark with the second
    // half as its other part, so 3, 0, 7, 0 is Premade{3, 7}. A zero first half makes the second a
    // custom value, where 0 is allowed. A premade mark with a zero second half is invalid.
    const MarkCase cases[] = {
        {{3, 0, 7, 0}, ClanMark{ClanMark::Premade{3, 7}}},
        {{0, 0, 0x34, 0x12}, ClanMark{ClanMark::Custom{0x1234}}},
        {{0, 0, 0, 0}, ClanMark{ClanMark::Custom{0}}},
        {{3, 0, 0, 0}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto mark = read_by<ClanMark>(c.bytes, wire::clan_mark_u32);
        if (c.mark) {
            EXPECT_EQ(mark, *c.mark);
            EXPECT_EQ(written_by(*c.mark, wire::clan_mark_u32), c.bytes);
        } else {
            EXPECT_EQ(mark, invalid_packet);
        }
    }
}

TEST(CommonPacketsValues, EntityIdZeroIsInvalidOrNone) {
    const Bytes zero{0, 0};
    const Bytes some{0x34, 0x12};
    // Zero is reserved for no entity: a required id refuses it, while an optional id reads it as
    // empty.
    EXPECT_EQ(read_by<ClientEntityId>(zero, wire::entity_id), invalid_packet);
    EXPECT_EQ(read_by<std::optional<ClientEntityId>>(zero, wire::option_entity_id),
              ok(std::optional<ClientEntityId>()));
    EXPECT_EQ(read_by<ClientEntityId>(some, wire::entity_id), ClientEntityId{0x1234});
    // Writing keeps the low 16 bits, so 0x51234 goes out as 0x1234 without an error, and the upper
    // part is lost to the reader.
    EXPECT_EQ(written_by(ClientEntityId{0x51234}, wire::entity_id), some);
    EXPECT_EQ(written_by(std::optional<ClientEntityId>(), wire::option_entity_id), zero);
}

// The members `damage_word_of` reads and writes.
struct DamageWord {
    vosk_game_common::Damage damage;
    bool is_killed = false;
    bool is_immediate = false;
    friend bool operator==(const DamageWord&, const DamageWord&) = default;
};

TEST(CommonPacketsValues, DamageWordCarriesFlagsAndClampsTheAmount) {
    using vosk_game_common::Damage;
    const Damage damage{.amount = 3000, .is_critical = true, .apply_hit_stun = false};
    const Bytes bytes = written_by(DamageWord{damage, true, true}, wire::damage_word_of);
    // The amount has the low 11 bits, so 3000 is clamped to 2047; masking would have given 952.
    // Bit 12 is is_immediate, bit 14 is_critical and bit 15 is_killed. The word is 0xD7FF, sent as
    // FF D7.
    const unsigned word = 2047 | 1 << 12 | 1 << 14 | 1 << 15;
    EXPECT_EQ(bytes, (Bytes{static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8)}));
    EXPECT_EQ(read_by<DamageWord>(bytes, wire::damage_word_of),
              (DamageWord{Damage{.amount = 2047, .is_critical = true}, true, true}));

    // 0x2805 has bits 0, 2, 11 and 13 set. Bit 11 must not leak into the amount, which would turn
    // 5 into 2053.
    const Bytes reserved{0x05, 0x28}; // amount 5, reserved bit 11, hit stun
    EXPECT_EQ(read_by<DamageWord>(reserved, wire::damage_word_of),
              (DamageWord{Damage{.amount = 5, .apply_hit_stun = true}, false, false}));

    // Each flag lands on its own bit.
    EXPECT_EQ(written_by(DamageWord{Damage{.amount = 1}, true, false}, wire::damage_word_of), (Bytes{0x01, 0x80}));
    // The first word sets killed and immediate together and could not reveal a swap of the two;
    // setting them singly does.
    EXPECT_EQ(written_by(DamageWord{Damage{.amount = 1}, false, true}, wire::damage_word_of), (Bytes{0x01, 0x10}));
}

// Twelve bytes: two floats, the command code and the target id. States without a position or
// target still fill those fields with zeros.
Bytes command(float x, float y, std::uint16_t code, std::uint16_t target) {
    return written([&](auto& w) {
        w.write_f32(x);
        w.write_f32(y);
        w.write_u16(code);
        w.write_u16(target);
    });
}

struct CommandCase {
    Bytes bytes;
    SpawnCommandState state;
};

TEST(CommonPacketsValues, SpawnCommandStatesReadAndWrite) {
    using C = SpawnCommandState;
    // Height is not sent, so positions read back with z = 0. A target of 0 is allowed for Move,
    // where it means none, and the codes skip 5.
    const CommandCase cases[] = {
        {command(0, 0, 0, 0), {C::Stop{}}},
        {command(1.5f, 2.5f, 1, 0), {C::Move{{1.5f, 2.5f, 0}, std::nullopt}}},
        {command(1.5f, 2.5f, 1, 9), {C::Move{{1.5f, 2.5f, 0}, ClientEntityId{9}}}},
        {command(3, 4, 2, 7), {C::Attack{ClientEntityId{7}, {3, 4, 0}}}},
        {command(0, 0, 3, 0), {C::Die{}}},
        {command(5, 6, 4, 8), {C::PickupItemDrop{ClientEntityId{8}, {5, 6, 0}}}},
        {command(0, 0, 6, 0), {C::CastSkillSelf{}}},
        {command(0, 0, 7, 0), {C::CastSkillTargetEntity{}}},
        {command(0, 0, 8, 0), {C::CastSkillTargetPosition{}}},
        {command(7, 8, 9, 0), {C::RunAway{{7, 8, 0}}}},
        {command(0, 0, 10, 0), {C::Sit{}}},
        {command(0, 0, 11, 0), {C::PersonalStore{}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_by<SpawnCommandState>(c.bytes, wire::spawn_command_state), c.state);
        EXPECT_EQ(written_by(c.state, wire::spawn_command_state), c.bytes);
    }
    // Emote has no code of its own and is written like Stop. It would read back as Stop, so it
    // cannot sit in the two-way table.
    EXPECT_EQ(written_by(SpawnCommandState{C::Emote{}}, wire::spawn_command_state), command(0, 0, 0, 0));
    // RunAway has no target member, so the 3 is discarded on reading and does not make the bytes
    // invalid.
    EXPECT_EQ(read_by<SpawnCommandState>(command(7, 8, 9, 3), wire::spawn_command_state),
              (SpawnCommandState{C::RunAway{{7, 8, 0}}}));
}

TEST(CommonPacketsValues, SpawnCommandStatesWithoutTheirTargetOrUnknownCodesAreInvalid) {
    // Attack (2) and PickupItemDrop (4) need a nonzero target. Codes 5 and 12 name no state.
    for (const Bytes& bytes : {command(1, 1, 2, 0), command(1, 1, 4, 0), command(0, 0, 5, 0), command(0, 0, 12, 0)}) {
        EXPECT_EQ(read_by<SpawnCommandState>(bytes, wire::spawn_command_state), invalid_packet);
    }
    // Twelve zero bytes would read as Stop; with one fewer, the target id is cut short.
    EXPECT_EQ(read_by<SpawnCommandState>(Bytes(11, 0), wire::spawn_command_state),
              std::unexpected(PacketError::UnexpectedEof));
}

} // namespace
