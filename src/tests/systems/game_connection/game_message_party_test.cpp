// The party and the clan: `PartyInfo` from invitation to leaving with its lines and events,
// `Clan`, `ClanMembership`, the roster and the clan-creation message box.

#include <gtest/gtest.h>

#include <memory>

#include "src/components/clan.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/party.hpp"
#include "src/events/party_event.hpp"
#include "testing/game/game_message_world.hpp"
#include "vosk-game-common/src/character_info.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;
namespace sm = vosk_game_common::server_message;
using gc::PartyItemSharing;
using gc::PartyXpSharing;
using vosk_game_common::ServerMessage;
using vosk_testing_game::GameMessageWorld;

using vosk_testing_game::player_id;
// Server messages name entities by this id. The other ids used below (3, 4 and 9) are never placed
// in the world, so messages that carry them find no entity.
constexpr std::size_t friend_id = 2;
// When a message hands leadership to this character id, the owner is expected as
// `PartyOwner::Player`, not as `PartyOwner::Character{500}`.
constexpr std::uint32_t player_character = 500;

// Fields not given here keep their defaults. Members are compared whole, so an expected member
// must be built with the same values as the one sent, health included.
gc::PartyMemberInfo online(std::uint32_t character_id, std::string name, std::size_t entity_id, std::int32_t hp = 100) {
    gc::PartyMemberInfoOnline info;
    info.character_id = character_id;
    info.name = std::move(name);
    info.entity_id = {entity_id};
    info.health_points = {hp};
    return gc::PartyMemberInfo{std::move(info)};
}
// An offline member holds just its character id and name. Without an entity id it cannot be found
// by messages that name an entity.
gc::PartyMemberInfo offline(std::uint32_t character_id, std::string name) {
    return gc::PartyMemberInfo{gc::PartyMemberInfoOffline{character_id, std::move(name)}};
}

// Holds a world with the player and one other entity, `buddy`, but no party. A party comes either
// from the messages under test or from `with_party`.
struct PartyWorld {
    GameMessageWorld w;
    engine::Entity player;
    engine::Entity buddy;

    PartyWorld() {
        gc::CharacterInfo info;
        info.name = "Hero";
        // The unique id is what ties a character id in a leave message back to the player.
        info.unique_id = player_character;
        player = w.place_player(player_id, ClientEntityName{"Hero"}, info);
        // Buddy starts with health and stats so that a member update has components to write to.
        // The 10 health points differ from the 55 sent later, which makes the write visible.
        buddy = w.place(friend_id, ClientEntityName{"Buddy"}, gc::HealthPoints{10}, gc::BasicStats{});
    }
    // Puts the party on the player directly, so no line or event is recorded for it. Both sharing
    // rules differ from those of a freshly joined party (equal loot, equal share), so a reset of
    // the rules shows up in a comparison.
    void with_party(PartyOwner owner, std::vector<gc::PartyMemberInfo> members = {}) {
        w.world().insert(player, PartyInfo{std::move(owner), std::move(members), PartyItemSharing::AcquisitionOrder,
                                           PartyXpSharing::DistributedByLevel});
    }
    // Null while the player has no party, which is how the tests tell that a party has ended or
    // never began.
    const PartyInfo* party() const { return w.get<PartyInfo>(player); }
};

TEST(ServerParty, invitations_acceptance_and_leaving) {
    PartyWorld p;
    // Six messages give three events: entity 9 does not exist, so its invitation is dropped, and
    // the two rejections only write lines. Accepting a create makes the player the owner, while
    // accepting an invite further down leaves the owner empty.
    p.w.apply({ServerMessage{sm::PartyCreate{{friend_id}}}, ServerMessage{sm::PartyInvite{{friend_id}}},
               ServerMessage{sm::PartyCreate{{9}}},
               ServerMessage{sm::PartyRejectInvite{gc::PartyRejectInviteReason::Busy, {friend_id}}},
               ServerMessage{sm::PartyRejectInvite{gc::PartyRejectInviteReason::Reject, {friend_id}}},
               ServerMessage{sm::PartyAcceptCreate{{friend_id}}}});
    EXPECT_EQ(p.w.events<PartyEvent>(), (std::vector<PartyEvent>{{PartyEvent::InvitedCreate{p.buddy}},
                                                                 {PartyEvent::InvitedJoin{p.buddy}},
                                                                 {PartyEvent::JoinedParty{}}}));
    ASSERT_TRUE(p.party());
    // The member list is empty although Buddy accepted: the acceptance adds nobody, and members
    // come with a member list message.
    EXPECT_EQ(*p.party(), (PartyInfo{PartyOwner{PartyOwner::Player{}},
                                     {},
                                     PartyItemSharing::EqualLootDistribution,
                                     PartyXpSharing::EqualShare}));

    p.w.apply({ServerMessage{sm::PartyDelete{}}});
    EXPECT_FALSE(p.party());
    // Lines add up over both `apply` calls, so the rejections and the acceptance from the first
    // call stand before the line for leaving. Busy and Reject share one wording.
    EXPECT_EQ(p.w.system_lines(),
              (std::vector<std::string>{"Buddy rejected your party invite.", "Buddy rejected your party invite.",
                                        "Buddy accepted your party invite.", "You have left the party."}));
    EXPECT_EQ(p.w.events<PartyEvent>().back(), PartyEvent{PartyEvent::LeftParty{}});

    // Accepting an invitation starts a fresh party whose leader is not known yet.
    p.with_party(PartyOwner{PartyOwner::Player{}}, {online(7, "Old", 9)});
    // The party placed before had member 7 and other rules. None of that may survive the join.
    p.w.apply({ServerMessage{sm::PartyAcceptInvite{{friend_id}}}});
    EXPECT_EQ(*p.party(),
              (PartyInfo{PartyOwner{}, {}, PartyItemSharing::EqualLootDistribution, PartyXpSharing::EqualShare}));
    // The message carries Buddy's entity id, yet the line names the player, who is the one
    // joining.
    EXPECT_EQ(p.w.system_lines().back(), "Hero has joined the party.");
}

TEST(ServerParty, member_lists_set_the_owner_and_merge_repeated_members) {
    PartyWorld p;
    // There is no party yet, so the list itself creates one and its sharing rules are taken over.
    // A list for an existing party leaves the rules alone.
    p.w.apply({ServerMessage{sm::PartyMemberList{PartyItemSharing::AcquisitionOrder,
                                                 PartyXpSharing::DistributedByLevel,
                                                 0,
                                                 {online(7, "Ann", friend_id), offline(8, "Bob")}}}});
    ASSERT_TRUE(p.party());
    // The owner is Ann, the first member listed.
    EXPECT_EQ(p.party()->owner, PartyOwner{PartyOwner::Character{7}});
    EXPECT_EQ(p.party()->item_sharing, PartyItemSharing::AcquisitionOrder);
    EXPECT_EQ(p.party()->xp_sharing, PartyXpSharing::DistributedByLevel);
    EXPECT_EQ(p.w.events<PartyEvent>(), std::vector<PartyEvent>{PartyEvent{PartyEvent::UpdatedMembers{}}});

    // The list again, with Bob online now and a new member: no duplicates, the owner and rules stay.
    p.w.apply({ServerMessage{sm::PartyMemberList{PartyItemSharing::EqualLootDistribution,
                                                 PartyXpSharing::EqualShare,
                                                 0,
                                                 {online(9, "Cid", 4), online(8, "Bob", 3)}}}});
    // Members are matched by character id. Bob (8) turns from offline to online in his old place,
    // and Cid (9) is unknown and goes to the end, so the order is 7, 8, 9 although the message
    // lists 9 before 8.
    EXPECT_EQ(p.party()->members, (std::vector<gc::PartyMemberInfo>{online(7, "Ann", friend_id), online(8, "Bob", 3),
                                                                    online(9, "Cid", 4)}));
    // The second list starts with Cid, so an owner taken from it again would be 9 instead of 7.
    EXPECT_EQ(p.party()->owner, PartyOwner{PartyOwner::Character{7}});
    EXPECT_EQ(p.party()->item_sharing, PartyItemSharing::AcquisitionOrder);
    EXPECT_EQ(p.w.events<PartyEvent>().size(), 2u) << "each list reports its members";
    // Lines follow the order of the message, not of the merged list: Cid comes before Bob. Bob
    // gets a second line although he was already a member.
    EXPECT_EQ(p.w.system_lines(), (std::vector<std::string>{"Ann has joined the party.", "Bob has joined the party.",
                                                            "Cid has joined the party.", "Bob has joined the party."}));
}

// The members come a frame after the join: the name tags, rebuilt for the join before anyone was
// listed, are rebuilt again for the members.
TEST(ServerParty, a_member_list_for_a_party_already_joined_reports_the_members) {
    PartyWorld p;
    p.w.apply({ServerMessage{sm::PartyAcceptInvite{{friend_id}}}});
    EXPECT_EQ(p.w.events<PartyEvent>(), std::vector<PartyEvent>{PartyEvent{PartyEvent::JoinedParty{}}});
    // The sharing rules can stay empty here because the party exists already and keeps its own.
    p.w.apply({ServerMessage{sm::PartyMemberList{{}, {}, 0, {online(7, "Ann", friend_id)}}}});
    // Events add up over both calls, so the join must still be there, followed by exactly one
    // event for the list.
    EXPECT_EQ(p.w.events<PartyEvent>(),
              (std::vector<PartyEvent>{{PartyEvent::JoinedParty{}}, {PartyEvent::UpdatedMembers{}}}));
    EXPECT_EQ(p.party()->members, std::vector<gc::PartyMemberInfo>{online(7, "Ann", friend_id)});
}

// Every member gets its line, however many the list holds.
TEST(ServerParty, a_member_list_longer_than_ten_shows_every_line) {
    PartyWorld p;
    std::vector<gc::PartyMemberInfo> members;
    std::vector<std::string> lines;
    // Each name is different, so a dropped, repeated or reordered line changes the comparison. The
    // members are offline, so no entities are needed for them.
    for (std::uint32_t i = 0; i < 14; ++i) {
        members.push_back(offline(100 + i, fmt::format("M{}", i)));
        lines.push_back(fmt::format("M{} has joined the party.", i));
    }
    p.w.apply({ServerMessage{sm::PartyMemberList{{}, {}, 0, members}}});
    EXPECT_EQ(p.party()->members, members);
    EXPECT_EQ(p.w.system_lines(), lines);
}

// The message names the new leader by entity id. The player's own entity gives `Player`, an online
// member with that entity id gives its character id, and anything else clears the owner without a
// line.
TEST(ServerParty, leader_changes) {
    struct Case {
        const char* name;
        std::size_t entity_id;
        PartyOwner owner;
        std::vector<std::string> lines;
    };
    // Entity 3 matches nobody because Bob is listed offline and so has no entity id. The owner
    // then becomes empty and does not stay with Bob.
    for (const Case& c : {
             Case{"the player", player_id, PartyOwner{PartyOwner::Player{}}, {"Hero is now leader of the party."}},
             Case{"an online member",
                  friend_id,
                  PartyOwner{PartyOwner::Character{7}},
                  {"Ann is now leader of the party."}},
             Case{"an offline member's entity", 3, PartyOwner{}, {}},
             Case{"nobody listed", 9, PartyOwner{}, {}},
         }) {
        // Each case needs its own world, since lines and party changes would otherwise carry over
        // into the next one.
        PartyWorld p;
        // Bob (8) leads at the start, so every case has to change the owner. Entity 2 is called
        // Buddy in the world but Ann in the list, and the expected line says Ann, so the name
        // comes from the list.
        p.with_party(PartyOwner{PartyOwner::Character{8}}, {offline(8, "Bob"), online(7, "Ann", friend_id)});
        p.w.apply({ServerMessage{sm::PartyChangeOwner{{c.entity_id}}}});
        EXPECT_EQ(p.party()->owner, c.owner) << c.name;
        EXPECT_EQ(p.w.system_lines(), c.lines) << c.name;
    }
}

TEST(ServerParty, rules_leaving_kicking_and_disconnecting) {
    PartyWorld p;
    p.with_party(PartyOwner{PartyOwner::Character{7}},
                 {online(7, "Ann", friend_id), online(8, "Bob", 3), offline(9, "Cid")});
    // Cid (9) is offline already, so his disconnect writes no line. Ann's leave hands leadership
    // to character 500, the player. The next leave names 70, who is not listed: it removes nobody
    // and writes no line, but still moves the owner to 9. Kicking 99 has no effect.
    p.w.apply({ServerMessage{
                   sm::PartyUpdateRules{PartyItemSharing::EqualLootDistribution, PartyXpSharing::DistributedByLevel}},
               ServerMessage{sm::PartyMemberDisconnect{8}}, ServerMessage{sm::PartyMemberDisconnect{9}},
               ServerMessage{sm::PartyMemberLeave{7, player_character}}, ServerMessage{sm::PartyMemberLeave{70, 9}},
               ServerMessage{sm::PartyMemberKicked{9}}, ServerMessage{sm::PartyMemberKicked{99}}});
    // One rules message writes three lines: the notice, then the experience rule, then the item
    // rule.
    EXPECT_EQ(p.w.system_lines(),
              (std::vector<std::string>{"Party rules have changed.", "Experience points sharing: Distributed by Level.",
                                        "Item sharing: Equal Loot Distribution.", "Bob has disconnected.",
                                        "Ann has left the party.", "Cid has been kicked from the party."}));
    // Bob's disconnect keeps him in the list as offline, while Ann and Cid are removed. The owner
    // is 9 from the second leave message, and the kick does not change it.
    EXPECT_EQ(*p.party(), (PartyInfo{PartyOwner{PartyOwner::Character{9}},
                                     {offline(8, "Bob")},
                                     PartyItemSharing::EqualLootDistribution,
                                     PartyXpSharing::DistributedByLevel}));
    // The two members who went (not the ones unknown or disconnected) make the name tags rebuild, so
    // that their health bars go.
    EXPECT_EQ(p.w.events<PartyEvent>(),
              (std::vector<PartyEvent>{{PartyEvent::UpdatedMembers{}}, {PartyEvent::UpdatedMembers{}}}));

    // The last member goes and names the player's character id, 500, as the new owner. The party
    // stays, with an empty member list and the player as owner.
    p.w.apply({ServerMessage{sm::PartyMemberLeave{8, player_character}}});
    EXPECT_EQ(p.party()->owner, PartyOwner{PartyOwner::Player{}});
    EXPECT_TRUE(p.party()->members.empty());
}

// The server's messages of one frame build on each other in their order.
TEST(ServerParty, messages_of_one_frame_apply_in_order) {
    PartyWorld joining;
    // Each message needs the result of the one before: the list must find the party made by the
    // join, and the disconnect must find Ann, who came with the list.
    joining.w.apply({ServerMessage{sm::PartyAcceptInvite{{friend_id}}},
                     ServerMessage{sm::PartyMemberList{PartyItemSharing::AcquisitionOrder,
                                                       PartyXpSharing::DistributedByLevel,
                                                       0,
                                                       {online(7, "Ann", friend_id), offline(8, "Bob")}}},
                     ServerMessage{sm::PartyMemberDisconnect{7}}});
    ASSERT_TRUE(joining.party());
    // The party existed when the list arrived, so the rules are still those of a fresh join and
    // not the ones in the list. The owner was still empty, so it is taken from the list.
    EXPECT_EQ(*joining.party(), (PartyInfo{PartyOwner{PartyOwner::Character{7}},
                                           {offline(7, "Ann"), offline(8, "Bob")},
                                           PartyItemSharing::EqualLootDistribution,
                                           PartyXpSharing::EqualShare}));
    EXPECT_EQ(joining.w.system_lines(),
              (std::vector<std::string>{"Hero has joined the party.", "Ann has joined the party.",
                                        "Bob has joined the party.", "Ann has disconnected."}));
    // The disconnect adds no event. Only the join and the list do.
    EXPECT_EQ(joining.w.events<PartyEvent>(),
              (std::vector<PartyEvent>{{PartyEvent::JoinedParty{}}, {PartyEvent::UpdatedMembers{}}}));

    // Leaving one party and joining another in one frame leaves only the new one.
    PartyWorld moving;
    moving.with_party(PartyOwner{PartyOwner::Player{}}, {online(7, "Ann", friend_id)});
    // The removal must take effect before the new party is inserted. In the other order the player
    // would end up with no party at all.
    moving.w.apply({ServerMessage{sm::PartyDelete{}}, ServerMessage{sm::PartyAcceptCreate{{friend_id}}}});
    ASSERT_TRUE(moving.party());
    // Ann belonged to the old party and must be gone, and the rules are back to those of a fresh
    // one.
    EXPECT_EQ(*moving.party(), (PartyInfo{PartyOwner{PartyOwner::Player{}},
                                          {},
                                          PartyItemSharing::EqualLootDistribution,
                                          PartyXpSharing::EqualShare}));
    EXPECT_EQ(moving.w.events<PartyEvent>(),
              (std::vector<PartyEvent>{{PartyEvent::LeftParty{}}, {PartyEvent::JoinedParty{}}}));

    // A party that ends in the frame takes later changes to it along.
    PartyWorld ending;
    ending.with_party(PartyOwner{PartyOwner::Player{}}, {online(7, "Ann", friend_id)});
    // Ann is still in the old list when the kick arrives, but the party has ended by then, so
    // neither the kick nor the rules may write a line or bring the party back.
    ending.w.apply({ServerMessage{sm::PartyDelete{}}, ServerMessage{sm::PartyMemberKicked{7}},
                    ServerMessage{sm::PartyUpdateRules{}}});
    EXPECT_FALSE(ending.party());
    EXPECT_EQ(ending.w.system_lines(), std::vector<std::string>{"You have left the party."});

    // A member seen leaving sight before the update of its health: the list still learns it.
    PartyWorld unseen;
    unseen.with_party(PartyOwner{}, {offline(7, "Ann")});
    // `online` returns the general member type, but the update message takes the online form, so
    // it is taken out of the variant.
    gc::PartyMemberInfoOnline info = std::get<gc::PartyMemberInfoOnline>(online(7, "Ann", friend_id, 55).value);
    // The entity is removed first, so the update finds no entity to write health to. The list is
    // matched by character id and does not depend on it.
    unseen.w.apply({ServerMessage{sm::RemoveEntities{{{friend_id}}}}, ServerMessage{sm::PartyMemberUpdateInfo{info}}});
    // Ann was listed offline, and the update turns her entry into an online one with 55 health
    // points.
    EXPECT_EQ(unseen.party()->members, std::vector<gc::PartyMemberInfo>{gc::PartyMemberInfo{info}});
    // The update must not bring the removed entity back.
    EXPECT_FALSE(unseen.w.entity(friend_id));
}

TEST(ServerParty, member_updates_reach_the_entity_and_the_list) {
    PartyWorld p;
    p.with_party(PartyOwner{}, {offline(7, "Ann"), offline(8, "Bob")});
    gc::PartyMemberInfoOnline info = std::get<gc::PartyMemberInfoOnline>(online(7, "Ann", friend_id, 55).value);
    info.concentration = 33;
    gc::PartyMemberInfoOnline stranger = info;
    // The stranger has the same entity id as Ann but character id 70, which is not in the list.
    // The update must not add a member for it.
    stranger.character_id = 70;
    p.w.apply({ServerMessage{sm::PartyMemberUpdateInfo{info}}, ServerMessage{sm::PartyMemberUpdateInfo{stranger}}});
    // The value was 10 when Buddy was placed, so 55 can only come from an update.
    EXPECT_EQ(p.w.get<gc::HealthPoints>(p.buddy)->hp, 55);
    EXPECT_EQ(p.w.get<gc::BasicStats>(p.buddy)->concentration, 33);
    // Ann's entry is replaced by everything the update carried, concentration included. Bob's
    // stays as it was.
    EXPECT_EQ(p.party()->members, (std::vector<gc::PartyMemberInfo>{gc::PartyMemberInfo{info}, offline(8, "Bob")}));
}

TEST(ServerParty, party_messages_without_a_party_or_player_change_nothing) {
    PartyWorld p;
    // The player exists here but has no party. None of these messages may create one, not even the
    // one that names the player as leader.
    p.w.apply({ServerMessage{sm::PartyUpdateRules{}}, ServerMessage{sm::PartyMemberLeave{7, 9}},
               ServerMessage{sm::PartyMemberKicked{7}}, ServerMessage{sm::PartyChangeOwner{{player_id}}}});
    EXPECT_FALSE(p.party());
    EXPECT_TRUE(p.w.system_lines().empty());

    // Without a player there is nobody to hold a party, so the joins, the leaving and the list
    // give no event.
    GameMessageWorld no_player;
    no_player.place(friend_id, ClientEntityName{"Buddy"});
    no_player.apply({ServerMessage{sm::PartyAcceptCreate{{friend_id}}},
                     ServerMessage{sm::PartyAcceptInvite{{friend_id}}}, ServerMessage{sm::PartyDelete{}},
                     ServerMessage{sm::PartyMemberList{{}, {}, 0, {offline(1, "A")}}}});
    EXPECT_TRUE(no_player.events<PartyEvent>().empty());
    // This line needs only the name of the entity that accepted, so it appears even without a
    // player. The accepted invite gives no line, as its text would name the player.
    EXPECT_EQ(no_player.system_lines(), std::vector<std::string>{"Buddy accepted your party invite."});
}

TEST(ServerParty, reward_items_name_the_member_and_the_item) {
    PartyWorld p;
    // This weapon number has a name in the sample data, which the line needs.
    const gc::Item reward_sword{
        gc::EquipmentItem{{vosk_data::ItemType::Weapon, vosk_testing_game::named_weapon_number}}};
    const gc::Item unknown_weapon{gc::EquipmentItem{{vosk_data::ItemType::Weapon, 99}}};
    // A line needs both names. The second message fails on the item and the third on entity 9,
    // which is not in the world, so one line remains.
    p.w.apply({ServerMessage{sm::PartyMemberRewardItem{{friend_id}, reward_sword}},
               ServerMessage{sm::PartyMemberRewardItem{{friend_id}, unknown_weapon}},
               ServerMessage{sm::PartyMemberRewardItem{{9}, reward_sword}}});
    EXPECT_EQ(p.w.system_lines(), std::vector<std::string>{"Buddy has earned Short Sword."});
}

// The fixed values match those in the roster messages below, so only name and channel vary. The
// channel is a plain number here, and 0 stands for a member who is offline.
ClanMember member(std::string name, std::size_t channel) {
    return ClanMember{std::move(name), vosk_data::ClanMemberPosition::Junior, {5}, channel, 20, 111};
}

TEST(ServerClan, clan_info_updates_and_the_roster) {
    GameMessageWorld w;
    const engine::Entity player = w.place_player(player_id);
    const engine::Entity other = w.place(friend_id);
    const gc::ClanMark mark{gc::ClanMark::Premade{2, 3}};
    // The order matters: `ClanInfo` creates the clan that the roster, the update and the connect
    // messages then change. The two character updates come last and set the membership of the
    // player and of the other entity.
    w.apply({ServerMessage{sm::ClanInfo{{4},
                                        mark,
                                        {2},
                                        {300},
                                        {9000},
                                        "Wolves",
                                        "We howl",
                                        vosk_data::ClanMemberPosition::Master,
                                        {77},
                                        {vosk_data::SkillId(5)}}},
             ServerMessage{
                 sm::ClanMemberList{{{"Ann", vosk_data::ClanMemberPosition::Junior, {5}, 2, {20}, 111},
                                     {"Bob", vosk_data::ClanMemberPosition::Junior, {5}, std::nullopt, {20}, 111}}}},
             ServerMessage{sm::ClanUpdateInfo{{5}, mark, {3}, {400}, {8000}, {vosk_data::SkillId(6)}}},
             ServerMessage{sm::ClanMemberConnected{"Bob", 4}}, ServerMessage{sm::ClanMemberConnected{"ann", 9}},
             ServerMessage{sm::ClanMemberDisconnected{"Ann"}},
             ServerMessage{
                 sm::CharacterUpdateClan{{player_id}, {4}, "Wolves", mark, {3}, vosk_data::ClanMemberPosition::Master}},
             ServerMessage{sm::CharacterUpdateClan{
                 {friend_id}, {4}, "Wolves", mark, {3}, vosk_data::ClanMemberPosition::Junior}}});
    const Clan& clan = *w.get<Clan>(player);
    // The update replaces the id 4 from `ClanInfo` with 5. The later character update carries 4
    // again but touches only the membership, so 5 stays.
    EXPECT_EQ(clan.unique_id, ClanUniqueId{5});
    EXPECT_EQ(clan.name, "Wolves");
    // The clan update carries no name or description, so both remain from `ClanInfo`.
    EXPECT_EQ(clan.description, "We howl");
    EXPECT_EQ(clan.level, ClanLevel{3});
    EXPECT_EQ(clan.points, ClanPoints{400});
    EXPECT_EQ(clan.money, gc::Money{8000});
    // The skills are replaced, not added to: skill 5 from `ClanInfo` is gone.
    EXPECT_EQ(clan.skills, std::vector<vosk_data::SkillId>{vosk_data::SkillId(6)});
    // Bob arrives without a channel and gets 4 when he connects. Ann goes from 2 to 0 with her
    // disconnect. The message for "ann" adds no third member.
    EXPECT_EQ(clan.members, (std::vector<ClanMember>{member("Ann", 0), member("Bob", 4)}));
    // `ClanInfo` set a contribution of 77, but the character update carries none, so the rebuilt
    // membership starts again at 0.
    const ClanMembership& mine = *w.get<ClanMembership>(player);
    EXPECT_EQ(mine.contribution, ClanPoints{0}); // replaced by the character update
    EXPECT_EQ(mine.position, vosk_data::ClanMemberPosition::Master);
    EXPECT_EQ(w.get<ClanMembership>(other)->name, "Wolves");
    EXPECT_EQ(w.get<ClanMembership>(other)->position, vosk_data::ClanMemberPosition::Junior);

    // A new roster replaces the old one whole.
    w.apply({ServerMessage{sm::ClanMemberList{{{"Cid", vosk_data::ClanMemberPosition::Junior, {5}, 1, {20}, 111}}}}});
    // Ann and Bob are gone. This differs from party member lists, which are merged into the
    // members already known.
    EXPECT_EQ(w.get<Clan>(player)->members, std::vector<ClanMember>{member("Cid", 1)});
}

TEST(ServerClan, clan_messages_before_clan_info_change_nothing_and_errors_show_a_message_box) {
    auto data = vosk_testing_game::sample_game_data();
    // Only the four texts the clan errors use are filled in, each with different wording, so a
    // mixed-up text shows in the comparison.
    auto strings = std::make_shared<vosk_data::ClientStrings>();
    strings->text_313 = "Clan creation failed";
    strings->text_80 = "That name is taken";
    strings->text_81 = "No permission";
    strings->text_516 = "Conditions not met";
    // The strings must be in place before the data is moved into the world on the next line.
    data.client_strings = strings;
    GameMessageWorld w(std::move(data));
    const engine::Entity player = w.place_player(player_id);
    // The player has no clan, so the first three messages find nothing to change. The four errors
    // need no clan and still open their boxes.
    w.apply({ServerMessage{sm::ClanUpdateInfo{}},
             ServerMessage{sm::ClanMemberList{{{"Ann", {}, {}, std::nullopt, {}, 0}}}},
             ServerMessage{sm::ClanMemberConnected{"Ann", 1}},
             ServerMessage{sm::ClanCreateError{gc::ClanCreateError::Failed}},
             ServerMessage{sm::ClanCreateError{gc::ClanCreateError::NameExists}},
             ServerMessage{sm::ClanCreateError{gc::ClanCreateError::NoPermission}},
             ServerMessage{sm::ClanCreateError{gc::ClanCreateError::UnmetCondition}}});
    EXPECT_FALSE(w.get<Clan>(player));
    // Each error opens its own box, in the order the messages came.
    EXPECT_EQ(w.message_boxes(), (std::vector<std::string>{"Clan creation failed", "That name is taken",
                                                           "No permission", "Conditions not met"}));
}

} // namespace
} // namespace vosk_client
