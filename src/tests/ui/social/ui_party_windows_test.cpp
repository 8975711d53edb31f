/*
 * Plays the party, party options and invitation windows through a test app: a test gives the
 * player a PartyInfo or sends an invitation event, runs a frame so that the interface sees it,
 * then clicks at pixel positions. What follows is read from three places: the client messages
 * collected by `sent`, the window rectangles (zero width once a window is gone) and shared
 * resources such as UiStateWindows and SelectedTarget. Taking the messages empties the collector,
 * so a check covers what was sent since the take before it. The clicks depend on the layout, so a
 * window that moves or resizes needs new offsets here.
 */
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>

#include "src/tests/systems/combat/combat_test_support.hpp"
#include "src/tests/systems/systems_test_support.hpp"
#include "src/tests/ui/hud/hud_test_world.hpp"
#include "src/tests/ui/window_test_app.hpp"
#include "src/ui/social/ui_party_option_system.hpp"
#include "src/ui/social/ui_party_system.hpp"
#include "vosk-core/src/overloaded.hpp"

namespace vosk_client {
namespace {

namespace cm = vosk_game_common::client_message;
using vosk_game_common::ClientEntityId;
using vosk_game_common::ClientMessage;
using vosk_game_common::PartyMemberInfo;
using vosk_game_common::PartyMemberInfoOffline;
using vosk_game_common::PartyMemberInfoOnline;

// The party window stands at the right edge, centred: 220 × 200 on 1024 × 768.
constexpr engine::Vec2 party_at{1024.0f - 220.0f, (768.0f - 200.0f) * 0.5f};
// The four buttons share one row, 52 below the window's top and 25 apart. With the window at (804,
// 284) this one is clicked at (934, 336) and the options button at (1009, 336).
constexpr engine::Vec2 entrust_button = party_at + engine::Vec2{130.0f, 52.0f};
constexpr engine::Vec2 kick_button = party_at + engine::Vec2{155.0f, 52.0f};
constexpr engine::Vec2 leave_button = party_at + engine::Vec2{180.0f, 52.0f};
constexpr engine::Vec2 options_button = party_at + engine::Vec2{205.0f, 52.0f};
// Against the party window's left edge: 200 × 230.
constexpr engine::Vec2 options_at{1024.0f - 220.0f - 200.0f, (768.0f - 230.0f) * 0.5f};
// Offsets from the options window's corner at (604, 269), so this radio button is clicked at (630,
// 421). The positions hold while the window keeps the size and place that the confirm test checks.
constexpr engine::Vec2 acquisition_order_radio = options_at + engine::Vec2{26.0f, 152.0f};
constexpr engine::Vec2 by_level_radio = options_at + engine::Vec2{26.0f, 85.0f};
constexpr engine::Vec2 hp_gauge_checkbox = options_at + engine::Vec2{26.0f, 190.0f};
constexpr engine::Vec2 party_confirm_button = options_at + engine::Vec2{100.0f, 213.0f};
constexpr engine::Vec2 options_close_button = options_at + engine::Vec2{186.0f, 12.0f};

// Member rows follow the header pane (60 high), 45 high with the GUI's spacing between them.
engine::Vec2 member_row(test::WindowTestApp& app, int i) {
    // Read afresh at each call, so the party window must have been drawn before. The step of 49 is
    // the row's 45 and a spacing of 4, and the extra 20 aims inside the row: rows 0 to 3 lie 80,
    // 129, 178 and 227 below the top, the last one outside a window 200 high.
    const engine::Rect party = app.window_rect("Party2");
    return party.min + engine::Vec2{60.0f, 60.0f + 20.0f + static_cast<float>(i) * 49.0f};
}

// A party member in short form. The character id names the member whether online or not, as in a
// kick; the entity id exists for online members alone and is what a change of leader sends.
struct Member {
    std::uint32_t character_id;
    std::string name;
    std::uint16_t entity_id = 0; // 0: offline
};

// Turns entity id 0 into the offline variant, which has no entity id at all, and any other id into
// the online one. The id need not belong to a spawned entity, which gives an online member who is
// out of sight.
PartyMemberInfo member_info(const Member& m) {
    if (m.entity_id == 0) {
        return PartyMemberInfo{PartyMemberInfoOffline{m.character_id, m.name}};
    }
    PartyMemberInfoOnline online;
    online.character_id = m.character_id;
    online.name = m.name;
    online.entity_id = ClientEntityId{m.entity_id};
    return PartyMemberInfo{online};
}

// A character in sight of the player, known to the client entity list.
engine::Entity spawn_character(test::WindowTestApp& app, std::uint16_t id, std::string name, std::int32_t hp,
                               std::int32_t max_hp) {
    vosk_game_common::CharacterInfo info;
    info.name = name;
    // Entity 7 gets unique id 107, the character id that the tests give to the member with entity
    // id 7. Keep the two in step when adding characters.
    info.unique_id = 100u + id;
    const test::HudCharacter c{.name = name, .hp = hp, .max_hp = max_hp};
    const engine::Entity e = app.world().spawn(test::hud_ability_values(c), std::move(info),
                                               vosk_game_common::HealthPoints{hp}, vosk_game_common::Level{10},
                                               ClientEntity{ClientEntityId{id}}, ClientEntityName{std::move(name)});
    // Party members and messages carry client entity ids, so the world entity has to be registered
    // under its id before a row can lead to it.
    app.world().resource_mut<ClientEntityList>()->add(ClientEntityId{id}, e);
    return e;
}

// Keeps the order given, which is the order of the rows that `member_row` counts. The sharing
// rules stay at their defaults, and the options tests build on that.
PartyInfo party_of(PartyOwner owner, const std::vector<Member>& members) {
    PartyInfo party;
    party.owner = owner;
    for (const Member& m : members) {
        party.members.push_back(member_info(m));
    }
    return party;
}

void invite(test::WindowTestApp& app, engine::Entity inviter, bool create) {
    // This just queues the event; a frame has to run before a window or an answer can appear. The
    // inviter is passed as a world entity, while the answer names its client entity id.
    send_event(app,
               create ? PartyEvent{PartyEvent::InvitedCreate{inviter}} : PartyEvent{PartyEvent::InvitedJoin{inviter}});
}

std::string invite_window(const std::string& name) {
    // ImGui takes a window's identity from the part starting at "###", so the windows share one
    // visible title and still stay apart by the inviter's name. Two inviters of the same name
    // would share a window.
    return "Party Invite###party_invite_" + name;
}

// The accept/reject answers among `sent`: "+c7" accept create from 7, "+j7" accept join, "-7" reject.
std::vector<std::string> answers(const std::vector<ClientMessage>& sent) {
    // Keeps the order of sending. The catch-all handler lets unrelated messages pass, since
    // std::visit must accept each alternative of the message. A reject does not tell a create from
    // a join invitation, hence the bare "-".
    std::vector<std::string> out;
    for (const ClientMessage& m : sent) {
        std::visit(vosk_core::Overloaded{
                       [&](const cm::PartyAcceptCreateInvite& a) {
                           out.push_back("+c" + std::to_string(a.owner_entity_id.value));
                       },
                       [&](const cm::PartyAcceptJoinInvite& j) {
                           out.push_back("+j" + std::to_string(j.owner_entity_id.value));
                       },
                       [&](const cm::PartyRejectInvite& r) {
                           EXPECT_EQ(r.reason, vosk_game_common::PartyRejectInviteReason::Reject);
                           out.push_back("-" + std::to_string(r.owner_entity_id.value));
                       },
                       [](const auto&) {},
                   },
                   m.value);
    }
    return out;
}

// The "Accept" and "Reject" buttons of an invitation window, and its close box.
struct InviteButtons {
    engine::Vec2 accept, reject, close;
};
// Works the positions out from ImGui's frame height, which is also the height of the title bar, so
// they follow the font. At a height of 20, accept is clicked 58 below the window's top and reject
// 82, while the close box is 12 in from the right edge and 10 down. ImGui's context must be
// current and the window already drawn.
InviteButtons invite_buttons(test::WindowTestApp& app, const std::string& name) {
    const engine::Rect r = app.window_rect(invite_window(name));
    const float line = ImGui::GetFrameHeight();
    return {r.min + engine::Vec2{30.0f, line + 8.0f + line * 1.5f},
            r.min + engine::Vec2{30.0f, line + 12.0f + line * 2.5f},
            engine::Vec2{r.max.x - line * 0.5f - 2.0f, r.min.y + line * 0.5f}};
}

// Follows three invitations through the three possible answers, then the two cases in which no
// window opens: the player already in a party, and an inviter who no longer exists.
TEST(UiParty, invitations_wait_in_their_own_windows_until_answered) {
    test::WindowTestApp app;
    testing::SentMessages sent(app);
    app.load();
    const engine::Entity player = test::spawn_hud_player(app.world(), test::HudCharacter{});
    const engine::Entity ann = spawn_character(app, 7, "Ann", 50, 100);
    const engine::Entity bob = spawn_character(app, 8, "Bob", 50, 100);
    const engine::Entity cid = spawn_character(app, 9, "Cid", 50, 100);
    invite(app, ann, true);
    invite(app, bob, false);
    invite(app, cid, true);
    app.frames(2);
    float y = 40.0f;
    for (const char* name : {"Ann", "Bob", "Cid"}) {
        EXPECT_GT(app.window_rect(invite_window(name)).width(), 0.0f) << name;
        // The GUI stacks new windows on one spot; spread them out so that each can be clicked.
        app.gui().activate();
        // ImGui finds the window by the same "###" identity, so the title must be the one it was
        // opened with. The windows land at heights 40, 160 and 280.
        ImGui::SetWindowPos(invite_window(name).c_str(), ImVec2(40.0f, y));
        y += 120.0f;
    }
    // Draws the windows at their new places before the first click is aimed at them.
    app.frame();
    EXPECT_TRUE(sent.take().empty()) << "nothing is answered until the player does";

    app.click(invite_buttons(app, "Bob").accept);
    EXPECT_EQ(answers(sent.take()), (std::vector<std::string>{"+j8"}));
    // The answer goes out with the click; one more frame shows that Bob's window is gone while
    // Ann's still waits.
    app.frame();
    EXPECT_EQ(app.window_rect(invite_window("Bob")).width(), 0.0f);
    EXPECT_GT(app.window_rect(invite_window("Ann")).width(), 0.0f);

    app.click(invite_buttons(app, "Ann").close);
    EXPECT_EQ(answers(sent.take()), (std::vector<std::string>{"-7"})) << "the close box rejects";
    app.click(invite_buttons(app, "Cid").reject);
    EXPECT_EQ(answers(sent.take()), (std::vector<std::string>{"-9"}));

    // In a party, a new invitation is refused at once and never shown.
    app.world().insert(player, party_of(PartyOwner{PartyOwner::Player{}}, {}));
    // The party inserted above lists no members, so being in one is enough for the refusal. The
    // answer is the same message that the reject button sends.
    invite(app, cid, false);
    app.frame();
    EXPECT_EQ(answers(sent.take()), (std::vector<std::string>{"-9"}));
    EXPECT_EQ(app.window_rect(invite_window("Cid")).width(), 0.0f);

    // An inviter gone before the invitation is read loses it without an answer.
    app.world().remove<PartyInfo>(player);
    // The party is taken away first, so the refusal checked above cannot play a part. Bob is
    // despawned before the event is sent, so the event names an entity that is already gone.
    app.world().despawn(bob);
    invite(app, bob, true);
    app.frames(2);
    EXPECT_TRUE(answers(sent.take()).empty());
}

// Having a PartyInfo is what opens and closes the window: none at first, then four members, then
// none again, with a frame after each change.
TEST(UiParty, window_follows_the_party_and_lists_members_with_their_health) {
    test::WindowTestApp app;
    testing::SentMessages sent(app);
    app.load();
    const engine::Entity player = test::spawn_hud_player(app.world(), test::HudCharacter{});
    app.frame();
    EXPECT_FALSE(app.world().resource<UiStateWindows>()->party_open);

    const engine::Entity ann = spawn_character(app, 7, "Ann", 35, 40);
    (void)spawn_character(app, 8, "Bob", 0, 0); // no maximum: the gauge stays empty rather than dividing by 0
    app.world().insert(player, party_of(PartyOwner{PartyOwner::Player{}},
                                        {{107, "Ann", 7}, {108, "Bob", 8}, {300, "Dan", 0}, {301, "Eve", 99}}));
    app.frame();
    EXPECT_TRUE(app.world().resource<UiStateWindows>()->party_open);
    EXPECT_EQ(app.window_rect("Party2"), engine::Rect::from_min_size(party_at, {220.0f, 200.0f}));

    // 35 of 40 is 0.875, shown as a percentage with two decimals. With a maximum of 0 the ratio
    // has to come out as 0 and not as the result of a division.
    EXPECT_EQ(party_member_health(test::hud_ability_values({.hp = 35, .max_hp = 40}), {35}).text, "87.50%");
    EXPECT_EQ(party_member_health(test::hud_ability_values({.hp = 0, .max_hp = 0}), {0}).ratio, 0.0f);

    // A row in sight targets its member; one out of sight (Dan, whose entity is not in the world)
    // only selects. The window shows three rows, so Eve's fourth is beyond its edge.
    app.click(member_row(app, 0));
    EXPECT_EQ(app.world().resource<SelectedTarget>()->selected_entity, ann);
    // A click that missed the window would leave the target alone as well, so this first makes
    // sure that Dan's row, 178 down in a window 200 high, can be hit.
    ASSERT_TRUE(app.window_rect("Party2").contains(member_row(app, 2)));
    app.click(member_row(app, 2));
    EXPECT_EQ(app.world().resource<SelectedTarget>()->selected_entity, ann);

    app.world().remove<PartyInfo>(player);
    app.frame();
    EXPECT_FALSE(app.world().resource<UiStateWindows>()->party_open);
    EXPECT_EQ(app.window_rect("Party2").width(), 0.0f);
}

// What the leader's and members' buttons send.
std::vector<std::string> party_requests(const std::vector<ClientMessage>& sent) {
    // Collects requests in the order sent. A kick is written with the character id and a change of
    // leader with the entity id, so "owner 7" and "kick 107" mean the same member.
    std::vector<std::string> out;
    for (const ClientMessage& m : sent) {
        std::visit(vosk_core::Overloaded{
                       [&](const cm::PartyKick& k) { out.push_back("kick " + std::to_string(k.character_id)); },
                       [&](const cm::PartyChangeOwner& o) {
                           out.push_back("owner " + std::to_string(o.new_owner_entity_id.value));
                       },
                       [&](const cm::PartyLeave&) { out.push_back("leave"); },
                       [](const auto&) {},
                   },
                   m.value);
    }
    return out;
}

// Clicks the same buttons with no selection, on the leader's own row, on an online and on an
// offline member, and last as an ordinary member. The selection outlasts a button click, so one
// row click serves both buttons.
TEST(UiParty, leader_buttons_act_on_the_selected_member_only_and_only_for_the_leader) {
    test::WindowTestApp app;
    testing::SentMessages sent(app);
    app.load();
    const engine::Entity player = test::spawn_hud_player(app.world(), test::HudCharacter{});
    (void)spawn_character(app, 7, "Ann", 35, 40);
    // The player's own row (character id 1) as the server may list it, an online and an offline member.
    app.world().insert(player,
                       party_of(PartyOwner{PartyOwner::Player{}}, {{1, "Aria", 5}, {107, "Ann", 7}, {300, "Dan", 0}}));
    app.frame();

    app.click(kick_button);
    EXPECT_TRUE(party_requests(sent.take()).empty()) << "no member selected";

    app.click(member_row(app, 0));
    app.click(kick_button);
    app.click(entrust_button);
    EXPECT_TRUE(party_requests(sent.take()).empty()) << "the leader cannot kick or entrust himself";

    app.click(member_row(app, 1));
    app.click(entrust_button);
    app.click(kick_button);
    EXPECT_EQ(party_requests(sent.take()), (std::vector<std::string>{"owner 7", "kick 107"}));

    app.click(member_row(app, 2));
    app.click(entrust_button);
    app.click(kick_button);
    EXPECT_EQ(party_requests(sent.take()), (std::vector<std::string>{"kick 300"}))
        << "an offline member can be kicked but not made leader";

    // Not the leader: buttons 11 and 12 are not there; leaving works for anyone.
    app.world().insert(player, party_of(PartyOwner{PartyOwner::Character{107}}, {{107, "Ann", 7}, {300, "Dan", 0}}));
    app.frame();
    // Ann is selected on purpose: otherwise the silence of the next two clicks could come from an
    // empty selection and not from the player's lack of leadership.
    app.click(member_row(app, 0));
    app.click(kick_button);
    app.click(entrust_button);
    app.click(leave_button);
    EXPECT_EQ(party_requests(sent.take()), (std::vector<std::string>{"leave"}));

    // One button both opens and closes the options, and it works for a member who does not lead.
    app.click(options_button);
    EXPECT_TRUE(app.world().resource<UiStateWindows>()->party_options_open);
    app.click(options_button);
    EXPECT_FALSE(app.world().resource<UiStateWindows>()->party_options_open);
}

// The selection must belong to the member and not to the row number. Each case selects Bob in row
// 1 of Ann, Bob, Cid, swaps the list under him and presses both leader buttons.
TEST(UiParty, selection_follows_the_chosen_member_when_the_list_changes_under_it) {
    test::WindowTestApp app;
    testing::SentMessages sent(app);
    app.load();
    const engine::Entity player = test::spawn_hud_player(app.world(), test::HudCharacter{});
    for (const std::uint16_t id : {7, 8, 9}) {
        (void)spawn_character(app, id, "M" + std::to_string(id), 35, 40);
    }
    const Member ann{107, "Ann", 7};
    const Member bob{108, "Bob", 8};
    const Member cid{109, "Cid", 9};
    const PartyOwner leader{PartyOwner::Player{}};
    struct Case {
        const char* change;
        std::vector<Member> members;
        std::vector<std::string> sent;
    };
    // A selection kept by row number would fail each case: after the first it would kick Cid
    // (109), after the second Ann (107), after the third Cid again and after the fourth Dan (110).
    // The last case must leave Bob out, because the check after the loop needs his selection
    // already dropped.
    const std::vector<Case> cases = {
        {"the first leaves", {bob, cid}, {"owner 8", "kick 108"}},
        {"the list is re-sorted", {cid, ann, bob}, {"owner 8", "kick 108"}},
        {"the chosen member leaves", {ann, cid}, {}},
        {"the chosen member leaves and another joins", {ann, {110, "Dan", 0}, cid}, {}},
    };
    for (const Case& c : cases) {
        app.world().insert(player, party_of(leader, {ann, bob, cid}));
        app.frame();
        app.click(member_row(app, 1));
        EXPECT_EQ(app.world().resource<SelectedTarget>()->selected_entity,
                  app.world().resource<ClientEntityList>()->get(ClientEntityId{8}));
        // The new list needs a frame of its own before the buttons are clicked, so that the window
        // has matched its selection against it.
        app.world().insert(player, party_of(leader, c.members));
        app.frame();
        app.click(entrust_button);
        app.click(kick_button);
        EXPECT_EQ(party_requests(sent.take()), c.sent) << c.change;
    }
    // Gone is gone: the same character joining again comes back unselected.
    app.world().insert(player, party_of(leader, {ann, bob, cid}));
    app.frame();
    app.click(kick_button);
    EXPECT_TRUE(party_requests(sent.take()).empty());
}

std::vector<ClientMessage> rule_updates(const std::vector<ClientMessage>& sent) {
    // Whole messages are kept, so a comparison covers both the item and the experience rule, and
    // the number of messages too.
    std::vector<ClientMessage> out;
    for (const ClientMessage& m : sent) {
        if (std::holds_alternative<cm::PartyUpdateRules>(m.value)) {
            out.push_back(m);
        }
    }
    return out;
}

// Gets one entry per save, so its length tells how often the configuration was saved and its
// values which choice was saved.
struct SavedConfigs {
    std::vector<bool> party_hp_gauge;
};

TEST(UiPartyOption, confirm_sends_changed_rules_and_saves_a_changed_gauge_choice) {
    // Declared before the app because the saver below holds a reference to it and must not outlive
    // it.
    SavedConfigs saved;
    // Puts in a default Config and a saver that notes the gauge choice in memory, so the test can
    // count saves.
    test::WindowTestApp app([&](engine::TestApp& a) {
        a.insert_resource(Config{});
        a.insert_resource(
            ConfigSaver{[&](const Config& c) { saved.party_hp_gauge.push_back(c.interface.party_hp_gauge); }});
    });
    testing::SentMessages sent(app);
    app.load();
    const engine::Entity player = test::spawn_hud_player(app.world(), test::HudCharacter{});
    app.world().insert(player, party_of(PartyOwner{PartyOwner::Player{}}, {{107, "Ann", 0}}));
    app.frame();

    // Unchanged: nothing sent, nothing saved, the window closes.
    app.click(options_button);
    app.frame();
    EXPECT_EQ(app.window_rect("Party Options"), engine::Rect::from_min_size(options_at, {200.0f, 230.0f}));
    app.click(party_confirm_button);
    EXPECT_TRUE(rule_updates(sent.take()).empty());
    EXPECT_TRUE(saved.party_hp_gauge.empty());
    EXPECT_FALSE(app.world().resource<UiStateWindows>()->party_options_open);

    // Only the gauge: saved once, the name tags rebuilt, no rules sent.
    app.click(options_button);
    // The default choice is on, so one click turns it off, and a single false is what the saver
    // should record.
    app.click(hp_gauge_checkbox);
    app.click(party_confirm_button);
    EXPECT_TRUE(rule_updates(sent.take()).empty());
    EXPECT_EQ(saved.party_hp_gauge, (std::vector<bool>{false}));
    EXPECT_FALSE(app.world().resource<Config>()->interface.party_hp_gauge);
    EXPECT_TRUE(app.world().resource<NameTagCache>()->clear_all);

    // The rules: sent as chosen, while the party's own rules wait for the server.
    app.click(options_button);
    // Both rules are changed before confirming, and one message has to carry the two together.
    app.click(acquisition_order_radio);
    app.click(by_level_radio);
    app.click(party_confirm_button);
    EXPECT_EQ(
        rule_updates(sent.take()),
        (std::vector<ClientMessage>{{cm::PartyUpdateRules{vosk_game_common::PartyItemSharing::AcquisitionOrder,
                                                          vosk_game_common::PartyXpSharing::DistributedByLevel}}}));
    EXPECT_EQ(app.world().get<PartyInfo>(player)->item_sharing,
              vosk_game_common::PartyItemSharing::EqualLootDistribution);

    // Button 10 drops the choices; the next opening shows the party's rules again.
    app.click(options_button);
    // The party still has its old rules, so a choice that survived the close box would differ from
    // them and be sent by the confirm click below.
    app.click(acquisition_order_radio);
    app.click(options_close_button);
    app.click(options_button);
    app.click(party_confirm_button);
    EXPECT_TRUE(rule_updates(sent.take()).empty());
}

// Makes the same clicks that send a rule update for the leader, so an empty result comes from the
// player's role and not from a missed button. Confirming still closes the window.
TEST(UiPartyOption, a_member_who_does_not_lead_cannot_change_the_rules) {
    test::WindowTestApp app;
    testing::SentMessages sent(app);
    app.load();
    const engine::Entity player = test::spawn_hud_player(app.world(), test::HudCharacter{});
    app.world().insert(player, party_of(PartyOwner{PartyOwner::Character{107}}, {{107, "Ann", 0}}));
    app.frame();
    app.click(options_button);
    app.click(acquisition_order_radio);
    app.click(by_level_radio);
    app.click(party_confirm_button);
    EXPECT_TRUE(rule_updates(sent.take()).empty()) << "the radio buttons are disabled";
    EXPECT_FALSE(app.world().resource<UiStateWindows>()->party_options_open);
}

TEST(SocialWindowPixels, party_window_with_three_members_and_the_options_beside_it) {
    test::WindowTestApp app;
    app.load();
    const engine::Entity player = test::spawn_hud_player(app.world(), test::HudCharacter{});
    (void)spawn_character(app, 7, "Ann", 35, 40);
    (void)spawn_character(app, 8, "Bob", 10, 40);
    app.world().insert(player,
                       party_of(PartyOwner{PartyOwner::Player{}}, {{107, "Ann", 7}, {108, "Bob", 8}, {300, "Dan", 0}}));
    app.frame();
    app.click(member_row(app, 1));
    app.click(options_button);
    app.frames(2);
    const auto pixels = app.draw_png("party");
    ASSERT_TRUE(pixels.has_value()) << pixels.error().message();
    // Ann's gauge (87.5 %) is red at its left end and dark at its right end; Bob's is mostly dark.
    const engine::Vec2 ann_gauge = member_row(app, 0) + engine::Vec2{101.0f - 60.0f, 25.0f - 20.0f + 4.0f};
    // The sum above undoes the (60, 20) that `member_row` adds, which puts the gauge 101 across
    // and 89 down in the window. Channel 0 is red: the sample at 5 lies in the filled part, the
    // one at 115 beyond the 87.5 % mark.
    EXPECT_GT(pixels->at(ann_gauge + engine::Vec2{5.0f, 0.0f})[0], 150);
    EXPECT_LT(pixels->at(ann_gauge + engine::Vec2{115.0f, 0.0f})[0], 80);
}

} // namespace
} // namespace vosk_client
