/*
 * Checks member lookup in a clan and in a party, plus the values a new party starts with. The
 * small builders at the top make one clan member or one party entry each, and the tests put them
 * into member lists. Clan lookup goes by name and returns a pointer into the list, while party
 * lookup goes by client entity id and returns a bool.
 */
#include <gtest/gtest.h>

#include "src/components/clan.hpp"
#include "src/components/party.hpp"

namespace vosk_client {
namespace {

using vosk_game_common::ClientEntityId;
using vosk_game_common::PartyMemberInfo;
using vosk_game_common::PartyMemberInfoOffline;
using vosk_game_common::PartyMemberInfoOnline;

ClanMember member(std::string name, std::uint32_t level) {
    ClanMember m;
    m.name = std::move(name);
    m.level = level;
    return m;
}

PartyMemberInfo online(std::uint32_t character_id, std::size_t entity_id) {
    PartyMemberInfoOnline m;
    m.character_id = character_id;
    m.entity_id = ClientEntityId{entity_id};
    return PartyMemberInfo{m};
}

PartyMemberInfo offline(std::uint32_t character_id) {
    PartyMemberInfoOffline m;
    m.character_id = character_id;
    return PartyMemberInfo{m};
}

TEST(Clan, find_member_matches_names_byte_for_byte_first_match_wins) {
    Clan clan;
    EXPECT_EQ(clan.find_member("Ann"), nullptr) << "a new clan has no members";
    // The list is filled once, before the cases take addresses of its elements, because a later
    // reallocation would leave those pointers dangling.
    clan.members = {member("Ann", 10), member("Bob", 1), member("Ann", 20)};
    struct Case {
        std::string_view name;
        const ClanMember* expected;
    };
    // Pointers are compared, not names, so a hit on the second "Ann" at index 2 would fail.
    for (const Case& c : {Case{"Ann", &clan.members[0]}, Case{"Bob", &clan.members[1]}, Case{"ann", nullptr},
                          Case{"BOB", nullptr}, Case{"Ann ", nullptr}, Case{"", nullptr}}) {
        EXPECT_EQ(clan.find_member(c.name), c.expected) << c.name;
    }
}

TEST(PartyInfo, contains_only_online_members_by_entity_id) {
    PartyInfo party;
    EXPECT_FALSE(party.contains_member(ClientEntityId{5}));
    party.members = {online(1, 5), offline(2), online(3, 9)};
    struct Case {
        std::size_t id;
        bool expected;
    };
    // Id 2 is the character id of the offline member, so false here shows that character ids are
    // not matched.
    for (const Case& c : {Case{5, true}, Case{9, true}, Case{2, false}, Case{0, false}}) {
        EXPECT_EQ(party.contains_member(ClientEntityId{c.id}), c.expected) << c.id;
    }
    party.members[0] = offline(1);
    EXPECT_FALSE(party.contains_member(ClientEntityId{5})) << "went offline";
}

TEST(PartyInfo, starts_with_unknown_owner_and_first_sharing_rules) {
    const PartyInfo party;
    EXPECT_TRUE(std::holds_alternative<PartyOwner::Unknown>(party.owner.value));
    EXPECT_EQ(party.item_sharing, vosk_game_common::PartyItemSharing::EqualLootDistribution);
    EXPECT_EQ(party.xp_sharing, vosk_game_common::PartyXpSharing::EqualShare);
}

} // namespace
} // namespace vosk_client
