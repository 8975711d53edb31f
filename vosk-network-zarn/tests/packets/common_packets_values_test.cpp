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
using vosk_network_zarn_test::written;

TEST(CommonPacketsValues, SmallEnumerationsRejectCodesPastTheirLastValue) {
    for (std::uint8_t code = 0; code <= 7; ++code) {
        const Bytes bytes{code};
        PacketReader gender(bytes);
        PacketReader move(bytes);
        PacketReader rank(bytes);
        if (code <= 1) {
            EXPECT_EQ(read_character_gender_u8(gender), static_cast<CharacterGender>(code));
        } else {
            EXPECT_EQ(read_character_gender_u8(gender), invalid_packet);
        }
        if (code <= 2) {
            EXPECT_EQ(read_move_mode_u8(move), static_cast<MoveMode>(code));
        } else {
            EXPECT_EQ(read_move_mode_u8(move), invalid_packet);
        }
        if (code <= 6) {
            EXPECT_EQ(read_clan_member_position_u8(rank), static_cast<ClanMemberPosition>(code));
            EXPECT_EQ(
                written([&](auto& w) { write_clan_member_position_u8(w, static_cast<ClanMemberPosition>(code)); }),
                bytes);
        } else {
            EXPECT_EQ(read_clan_member_position_u8(rank), invalid_packet);
        }
    }
    EXPECT_EQ(written([](auto& w) {
                  write_character_gender_u8(w, CharacterGender::Female);
                  write_move_mode_u8(w, MoveMode::Drive);
              }),
              (Bytes{1, 2}));
}

TEST(CommonPacketsValues, PartyRulesUseBitsSevenAndZeroOnly) {
    EXPECT_EQ(
        written([](auto& w) { write_party_rules(w, PartyItemSharing::AcquisitionOrder, PartyXpSharing::EqualShare); }),
        Bytes{0x80});
    EXPECT_EQ(written([](auto& w) {
                  write_party_rules(w, PartyItemSharing::EqualLootDistribution, PartyXpSharing::DistributedByLevel);
              }),
              Bytes{0x01});
    const Bytes noisy{0x7E};
    PacketReader reader(noisy);
    EXPECT_EQ(read_party_rules(reader),
              (PartyRules{PartyItemSharing::EqualLootDistribution, PartyXpSharing::EqualShare}));
    const Bytes both{0xFF};
    PacketReader all(both);
    EXPECT_EQ(read_party_rules(all),
              (PartyRules{PartyItemSharing::AcquisitionOrder, PartyXpSharing::DistributedByLevel}));
}

struct MarkCase {
    Bytes bytes;
    std::optional<ClanMark> mark;
};

TEST(CommonPacketsValues, ClanMarkIsPremadeOrCustomByItsBackground) {
    const MarkCase cases[] = {
        {{3, 0, 7, 0}, ClanMark{ClanMark::Premade{3, 7}}},
        {{0, 0, 0x34, 0x12}, ClanMark{ClanMark::Custom{0x1234}}},
        {{0, 0, 0, 0}, ClanMark{ClanMark::Custom{0}}},
        {{3, 0, 0, 0}, std::nullopt},
    };
    for (const auto& c : cases) {
        PacketReader reader(c.bytes);
        if (c.mark) {
            EXPECT_EQ(read_clan_mark_u32(reader), *c.mark);
            EXPECT_EQ(written([&](auto& w) { write_clan_mark_u32(w, *c.mark); }), c.bytes);
        } else {
            EXPECT_EQ(read_clan_mark_u32(reader), invalid_packet);
        }
    }
}

TEST(CommonPacketsValues, EntityIdZeroIsInvalidOrNone) {
    const Bytes zero{0, 0};
    const Bytes some{0x34, 0x12};
    PacketReader required(zero);
    EXPECT_EQ(read_entity_id(required), invalid_packet);
    PacketReader optional(zero);
    EXPECT_EQ(read_option_entity_id(optional), ok(std::optional<ClientEntityId>()));
    PacketReader present(some);
    EXPECT_EQ(read_entity_id(present), ClientEntityId{0x1234});
    EXPECT_EQ(written([](auto& w) { write_entity_id(w, ClientEntityId{0x51234}); }), some);
    EXPECT_EQ(written([](auto& w) { write_option_entity_id(w, std::nullopt); }), zero);
}

TEST(CommonPacketsValues, DamageWordCarriesFlagsAndClampsTheAmount) {
    using vosk_game_common::Damage;
    const Damage damage{.amount = 3000, .is_critical = true, .apply_hit_stun = false};
    const Bytes bytes = written([&](auto& w) { write_damage_u16(w, damage, true, true); });
    const unsigned word = 2047 | 1 << 12 | 1 << 14 | 1 << 15;
    EXPECT_EQ(bytes, (Bytes{static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8)}));
    PacketReader reader(bytes);
    EXPECT_EQ(read_damage_u16(reader), ok(DamageWordFields{Damage{.amount = 2047, .is_critical = true}, true, true}));

    const Bytes reserved{0x05, 0x28}; // amount 5, reserved bit 11, hit stun
    PacketReader stun(reserved);
    EXPECT_EQ(read_damage_u16(stun), ok(DamageWordFields{Damage{.amount = 5, .apply_hit_stun = true}, false, false}));

    // Each flag lands on its own bit.
    const Bytes killed_only = written([](auto& w) { write_damage_u16(w, Damage{.amount = 1}, true, false); });
    EXPECT_EQ(killed_only, (Bytes{0x01, 0x80}));
    const Bytes immediate_only = written([](auto& w) { write_damage_u16(w, Damage{.amount = 1}, false, true); });
    EXPECT_EQ(immediate_only, (Bytes{0x01, 0x10}));
}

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
        PacketReader reader(c.bytes);
        EXPECT_EQ(read_spawn_command_state(reader), c.state);
        EXPECT_EQ(written([&](auto& w) { write_spawn_command_state(w, c.state); }), c.bytes);
    }
    EXPECT_EQ(written([](auto& w) { write_spawn_command_state(w, SpawnCommandState{C::Emote{}}); }),
              command(0, 0, 0, 0));
    const Bytes run_away_target = command(7, 8, 9, 3);
    PacketReader ignores_target(run_away_target);
    EXPECT_EQ(read_spawn_command_state(ignores_target), (SpawnCommandState{C::RunAway{{7, 8, 0}}}));
}

TEST(CommonPacketsValues, SpawnCommandStatesWithoutTheirTargetOrUnknownCodesAreInvalid) {
    for (const Bytes& bytes : {command(1, 1, 2, 0), command(1, 1, 4, 0), command(0, 0, 5, 0), command(0, 0, 12, 0)}) {
        PacketReader reader(bytes);
        EXPECT_EQ(read_spawn_command_state(reader), invalid_packet);
    }
    const Bytes cut(11, 0);
    PacketReader reader(cut);
    EXPECT_EQ(read_spawn_command_state(reader), std::unexpected(PacketError::UnexpectedEof));
}

} // namespace
