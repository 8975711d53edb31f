/*
 * Exercises the clan command, one packet whose first body byte is a sub-command that selects the
 * record held in its variant. Each kind is first written and read back. Later cases patch the
 * bytes of a written clan info or build bodies by hand to show which bad values are refused, which
 * gaps are skipped and where a member list stops. The last case covers what the writer will not
 * encode.
 */
#include "vosk-network-zarn/src/packets/game_server_packets_social_clan.hpp"

#include <gtest/gtest.h>

#include "vosk-network-zarn/tests/packets/game_server_packets_test_support.hpp"

namespace {

using namespace vosk_network_zarn;
using namespace vosk_network_zarn_test;
using vosk_data::ClanMemberPosition;
using vosk_data::SkillId;
using vosk_game_common::ClanMark;
using vosk_network_common::PacketError;
using C = PacketServerClanCommand;

// A full clan info with distinct values in its fields. The money lies above 32 bits, so a narrower
// field would lose it. Several cases copy this and change one part.
C::ClanInfo clan_info() {
    return C::ClanInfo{.id = {77},
                       .mark = ClanMark{ClanMark::Premade{3, 4}},
                       .level = {5},
                       .points = {1000},
                       .money = {1LL << 35},
                       .name = "Wolves",
                       .description = "We hunt at night",
                       .position = ClanMemberPosition::DeputyMaster,
                       .contribution = {250},
                       .skills = {SkillId(5), SkillId(7)}};
}

// Only the name and channel vary between the members; the remaining numbers match the hand-made
// entry in MemberListEndsQuietly.
ClanMemberInfo member(std::string name, std::optional<std::size_t> channel) {
    return ClanMemberInfo{std::move(name), ClanMemberPosition::Veteran, {12}, channel, {40}, 211};
}

TEST(GameServerPacketsSocialClan, EveryKindRoundTrips) {
    auto without_description = clan_info();
    without_description.description.clear();
    // Includes an empty description, negative money, a member without a channel and a list without
    // members, each of which must come back as it was.
    const C commands[] = {
        C{clan_info()},
        C{without_description},
        C{C::ClanUpdateInfo{{78}, ClanMark{ClanMark::Custom{0xBEEF}}, {2}, {9}, {-4}, {}}},
        C{C::CharacterUpdateClan{
            {30}, {79}, "Owls", ClanMark{ClanMark::Premade{1, 1}}, {1}, ClanMemberPosition::Master}},
        C{C::ClanMemberConnected{"Ann", 3}},
        C{C::ClanMemberDisconnected{"Bob"}},
        C{ClanCreateError::Failed},
        C{ClanCreateError::UnmetCondition},
        C{C::ClanMemberList{{member("Cid", 2), member("Dee", std::nullopt)}}},
        C{C::ClanMemberList{}},
    };
    for (const auto& command : commands) {
        EXPECT_EQ(round_trip(command), command);
    }
    EXPECT_EQ(C::read(packet(0x7df, {0x41})).error(), PacketError::InvalidPacket);
}

TEST(GameServerPacketsSocialClan, ClanInfoSkipsEmptySkillSlots) {
    Bytes bytes = payload(written_packet(C{clan_info()}.write()));
    // Skill slots start after the sub-command and 4+4+1+1+4+4+8+2+4 bytes; each is six bytes.
    const std::size_t skills = 1 + 32;
    // Overwrites the first four slots with 0, 5, 0, 7. The reader leaves out the zero ids and
    // keeps the order of the others, so the result is 5, 7 with no gaps.
    put_u16(bytes, skills, 0);
    put_u16(bytes, skills + 6, 5);
    put_u16(bytes, skills + 12, 0);
    put_u16(bytes, skills + 18, 7);
    const auto read = C::read(packet(C::command, bytes));
    ASSERT_TRUE(read);
    EXPECT_EQ(std::get<C::ClanInfo>(read->value).skills, (std::vector<SkillId>{SkillId(5), SkillId(7)}));
}

TEST(GameServerPacketsSocialClan, ClanInfoCutsAndBadValues) {
    auto info = clan_info();
    // Starts from an empty description, so the cuts below fall within the required fields and the
    // two terminators.
    info.description.clear();
    const auto whole = written_packet(C{info}.write());
    expect_every_prefix_is_cut_short<C>(whole);
    const Bytes bytes = payload(whole);
    // Clan id 0, a background without foreground, level 0, position 7.
    struct Case {
        std::size_t offset;
        std::uint8_t value;
    };
    // Byte 0 is the sub-command, so the offsets are one more than the place in the record: id at
    // 1, second half of the mark at 7, level at 9 and position at 10.
    for (const auto [offset, value] : {Case{1, 0}, Case{7, 0}, Case{9, 0}, Case{10, 7}}) {
        Bytes changed = bytes;
        changed[offset] = value;
        // The id is four bytes wide and the half mark two, so the whole field is cleared and not
        // just its first byte.
        if (offset == 1 || offset == 7) {
            std::fill(changed.begin() + static_cast<std::ptrdiff_t>(offset),
                      changed.begin() + static_cast<std::ptrdiff_t>(offset) + (offset == 1 ? 4 : 2), 0);
        }
        EXPECT_EQ(C::read(packet(C::command, changed)).error(), PacketError::InvalidPacket) << offset;
    }
}

TEST(GameServerPacketsSocialClan, MemberListEndsQuietly) {
    const Bytes one = {3, 2, 12, 0, 0, 0, 40, 0, 211, 0, 'C', 'i', 'd', 0};
    struct Case {
        Bytes tail;
        std::size_t members;
    };
    // The tail follows one good entry. A bad or incomplete second entry ends the list without an
    // error and the first member is kept. The last tail is complete, with an empty name, and adds
    // a second member.
    const Case cases[] = {
        {{}, 1},
        {{3, 0, 1, 0, 0}, 1},                     // cut short
        {{7, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0}, 1},   // position above 6
        {{3, 0, 1, 0, 0, 0, 1, 0, 1, 0, 'x'}, 1}, // name without terminator
        {{3, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0}, 2},
    };
    for (const auto& [tail, count] : cases) {
        Bytes bytes = {0x72};
        bytes.insert(bytes.end(), one.begin(), one.end());
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        const auto read = C::read(packet(C::command, bytes));
        ASSERT_TRUE(read);
        const auto& members = std::get<C::ClanMemberList>(read->value).members;
        ASSERT_EQ(members.size(), count);
        EXPECT_EQ(members[0], member("Cid", 2));
    }
    // The sub-command alone is a valid, empty list.
    EXPECT_EQ(C::read(packet(C::command, {0x72})), (C{C::ClanMemberList{}}));
}

TEST(GameServerPacketsSocialClan, SubCommands) {
    // Ten bytes come before the name, as in a list entry. The second of them is the channel, 4 in
    // the next check.
    EXPECT_EQ(C::read(packet(C::command, {0x73, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'E', 0})),
              (C{C::ClanMemberDisconnected{"E"}}));
    EXPECT_EQ(C::read(packet(C::command, {0x74, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 'E', 0})),
              (C{C::ClanMemberConnected{"E", 4}}));
    EXPECT_EQ(C::read(packet(C::command, {0x42})), C{ClanCreateError::NameExists});
    EXPECT_EQ(C::read(packet(C::command, {0x44})), C{ClanCreateError::UnmetCondition});
    // Covers values just outside the accepted ranges and 0; none of them selects a record.
    for (const std::uint8_t sub : {0x00, 0x34, 0x40, 0x45, 0x75}) {
        EXPECT_EQ(C::read(packet(C::command, {sub})).error(), PacketError::InvalidPacket) << int(sub);
    }
    EXPECT_EQ(C::read(packet(C::command, {})).error(), PacketError::UnexpectedEof);
    // Here a name without its terminator fails the packet, whereas in a member list it only ends
    // the list.
    EXPECT_EQ(C::read(packet(C::command, {0x73, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 'E'})).error(),
              PacketError::UnexpectedEof);
}

TEST(GameServerPacketsSocialClan, WriterRefusesValuesItCannotCarry) {
    auto info = clan_info();
    // More skills than the record has slots are refused, not cut off.
    info.skills.assign(21, SkillId(1));
    EXPECT_EQ(write_error(C{info}), "value out of bounds for field PacketServerClanCommand.skills");
    EXPECT_EQ(write_error(C{C::ClanMemberConnected{"Ann", 256}}),
              "value out of bounds for field PacketServerClanCommand.channel_id");
    // A list cannot carry channel 0; a member without a channel is given as nullopt instead.
    EXPECT_EQ(write_error(C{C::ClanMemberList{{member("Cid", 0)}}}),
              "value out of bounds for field PacketServerClanCommand.channel_id");
    // Starting again from clan_info() keeps the earlier bad value out, so the level is the only
    // thing to refuse. It has one byte, and the contribution below has four.
    info = clan_info();
    info.level = {256};
    EXPECT_EQ(write_error(C{info}), "value out of bounds for field PacketServerClanCommand.level");
    info = clan_info();
    info.contribution = {std::uint64_t{1} << 32};
    EXPECT_EQ(write_error(C{info}), "value out of bounds for field PacketServerClanCommand.contribution");
}

} // namespace
