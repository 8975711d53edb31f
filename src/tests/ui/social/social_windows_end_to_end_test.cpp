// The party and clan windows against a scripted fake game server on 127.0.0.1: the player accepts
// an invitation, sees the three members with their health, changes the sharing rules as leader and
// leaves; then founds a clan and opens its window. Input is scripted into the GUI; what the client
// sends is read back as packets by the server.

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <imgui.h>

#include "src/components/clan.hpp"
#include "src/components/party.hpp"
#include "src/events/clan_dialog_event.hpp"
#include "src/events/client_entity_event.hpp"
#include "src/events/game_connection_event.hpp"
#include "src/events/load_zone_event.hpp"
#include "src/events/personal_store_event.hpp"
#include "src/events/player_command_event.hpp"
#include "src/events/quest_trigger_event.hpp"
#include "src/events/use_item_event.hpp"
#include "src/systems/game_connection/game_connection_system.hpp"
#include "src/tests/protocol/network_test_support.hpp"
#include "src/tests/ui/tooltips/tooltip_test_data.hpp"
#include "src/tests/ui/window_test_app.hpp"
#include "src/ui/shell/ui_state_windows.hpp"
#include "testing/servers/fake_game_server.hpp"
#include "vosk-network-zarn/src/packets/game_client_packets_social.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;
namespace zarn = vosk_network_zarn;
using vosk_network_common::Packet;

constexpr std::uint32_t game_seed = 0x5EED5EED;
// The player's entity id on the server. It lies outside the visitors' 0x24 to 0x26, and
// `ChangeOwner` carries it later to name the player as the new party owner.
constexpr std::size_t player_id = 0x20;

// One row feeds both the spawn packet and the party member entry of a character, so entity id,
// name and health agree between the two.
struct Visitor {
    std::size_t id;
    const char* name;
    std::uint32_t character_id;
    std::int32_t hp;
};
constexpr Visitor visitors[] = {{0x24, "Ann", 71, 300}, {0x25, "Bob", 72, 150}, {0x26, "Cid", 73, 30}};

Packet spawn(const Visitor& v) {
    zarn::PacketServerSpawnEntityCharacter s;
    s.entity_id = gc::ClientEntityId{v.id};
    s.character_info.name = v.name;
    s.character_info.unique_id = v.character_id;
    s.health = {v.hp};
    s.level = {10};
    s.position = {520100.0f, 520100.0f, 0.0f};
    return *s.write();
}

// Lists the three visitors and leaves the player out, which is why the test waits for three
// members and not four. Ann is the owner here, so the player's leadership has to come from the
// later `ChangeOwner` packet.
Packet member_list() {
    zarn::PacketServerPartyMembers::List list;
    list.owner_character_id = visitors[0].character_id;
    for (const Visitor& v : visitors) {
        gc::PartyMemberInfoOnline m;
        m.character_id = v.character_id;
        m.name = v.name;
        m.entity_id = gc::ClientEntityId{v.id};
        m.health_points = {v.hp};
        list.members.push_back(gc::PartyMemberInfo{m});
    }
    return *zarn::PacketServerPartyMembers{list}.write();
}

// Holds both ends of the connection in one object: the scripted server, the network thread and the
// windowed client. The order of the fields is the order of construction and matters: `server_`
// takes `keys_`, and the setup function of `app_` uses `thread_` and `keys_`, so `app_` stands
// last. Destruction runs the other way, so the app goes before the thread and the keys it was
// given.
class EndToEnd {
public:
    EndToEnd()
        : keys_(testing::make_test_keys()), server_(keys_, game_seed),
          app_(
              [this](engine::TestApp& a) {
                  a.insert_resource(test::tooltip_game_data());
                  testing::add_network_thread(a, *thread_.sender, keys_);
                  a.add_event<GameConnectionEvent>();
                  a.add_event<LoadZoneEvent>();
                  a.add_event<UseItemEvent>();
                  a.add_event<ClientEntityEvent>();
                  a.add_event<PersonalStoreEvent>();
                  a.add_event<QuestTriggerEvent>();
                  a.add_event<PlayerCommandEvent>();
                  a.add_systems(engine::PreUpdate, engine::system<&game_connection_system>());
              },
              AppState::GameCharacterSelect) {}

    test::WindowTestApp& app() { return app_; }
    vosk_testing_servers::FakeServer& server() { return server_; }

    // Runs frames until `done` holds, waiting for the network thread between them.
    bool until(const std::function<bool()>& done) {
        // `done` is checked after a frame, so even a condition that already holds costs one. The
        // deadline uses the steady clock, which a change of the system time doesn't move; when it
        // passes, the caller gets false and asserts on it.
        const auto deadline = std::chrono::steady_clock::now() + testing::receive_bound;
        while (std::chrono::steady_clock::now() < deadline) {
            app_.frame();
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    void request(NetworkEvent event) {
        app_.world().resource_mut<engine::Events<NetworkEvent>>()->send(std::move(event));
        app_.frame();
    }

private:
    testing::NetworkThreadRunner thread_;
    vosk_network_zarn::PacketCodecKeys keys_;
    vosk_testing_servers::FakeServer server_;
    test::WindowTestApp app_;
};

// The client's next packet with this command, skipping others (movement, zone reports).
std::expected<Packet, std::string> next_packet(vosk_testing_servers::FakeSession& session, std::uint16_t command) {
    // The limit of 64 keeps a client that goes on sending other packets from holding the test
    // here. A receive error is returned at once as it is. Skipped packets are gone, so calls have
    // to follow the order in which the client sends.
    for (int i = 0; i < 64; ++i) {
        auto packet = session.receive();
        if (!packet || packet->command == command) {
            return packet;
        }
    }
    return std::unexpected("no packet with the command");
}

// A failed `ASSERT_TRUE` returns from this function alone: the remaining packets stay unsent, and
// the calling test goes on until its next check.
void send_all(vosk_testing_servers::FakeSession& session, std::initializer_list<Packet> packets) {
    for (const Packet& p : packets) {
        ASSERT_TRUE(session.send(p));
    }
}

TEST(SocialWindowsEndToEnd, party_from_invitation_to_leaving_then_a_clan_founded) {
    EndToEnd e;
    test::WindowTestApp& app = e.app();
    app.load();
    e.request(NetworkEvent{NetworkEvent::ConnectGame{"127.0.0.1", e.server().port(), game_seed, 7, "password"}});
    auto session = e.server().accept();
    ASSERT_TRUE(session) << session.error();
    (void)app.world().resource_mut<GameConnection>()->client_message_tx.send(
        gc::ClientMessage{gc::client_message::JoinZoneRequest{}});
    // `play_join` gets the session and no app, so no client frame runs while it works. The
    // client's `JoinZoneRequest` is therefore put into the outgoing channel beforehand, for the
    // network thread to send.
    ASSERT_TRUE(vosk_testing_servers::play_join(*session, vosk_testing_servers::sample_game_join(player_id)));
    const auto list = [&]() -> const ClientEntityList& { return *app.world().resource<ClientEntityList>(); };
    ASSERT_TRUE(e.until([&] { return list().local_player.has_value(); }));
    const engine::Entity player = *list().local_player;

    // The invitation.
    send_all(*session,
             {spawn(visitors[0]), spawn(visitors[1]), spawn(visitors[2]),
              zarn::PacketServerPartyRequest{zarn::PartyRequestKind::Create, gc::ClientEntityId{0x24}}.write()});
    ASSERT_TRUE(e.until([&] { return app.window_rect("Party Invite###party_invite_Ann").width() > 0.0f; }));
    const engine::Rect invite = app.window_rect("Party Invite###party_invite_Ann");
    const float line = ImGui::GetFrameHeight();
    // The button is found by layout arithmetic: the title bar, 8 units of padding, one full line,
    // then half of the next. With a frame height of 19 that is 19 + 8 + 28.5 = 55.5 below the
    // window's top edge.
    app.click(invite.min + engine::Vec2{30.0f, line + 8.0f + line * 1.5f});
    auto reply = next_packet(*session, zarn::PacketClientPartyReply::command);
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(zarn::PacketClientPartyReply::read(*reply),
              (zarn::PacketClientPartyReply{zarn::PacketClientPartyReplyType::AcceptCreate, gc::ClientEntityId{0x24}}));

    // Joined: three members, then the leadership handed to the player.
    send_all(
        *session,
        {zarn::PacketServerPartyReply{zarn::PacketServerPartyReply::AcceptInvite{gc::ClientEntityId{0x24}}}.write(),
         member_list(),
         zarn::PacketServerPartyReply{zarn::PacketServerPartyReply::ChangeOwner{gc::ClientEntityId{player_id}}}
             .write()});
    // The packets may be applied in different frames, so the condition asks for the end state:
    // three members, and an owner that has turned from Ann into the `Player` alternative.
    ASSERT_TRUE(e.until([&] {
        const PartyInfo* party = app.world().get<PartyInfo>(player);
        return party != nullptr && party->members.size() == 3 &&
               std::holds_alternative<PartyOwner::Player>(party->owner.value);
    }));
    app.frames(2);
    EXPECT_TRUE(app.world().resource<UiStateWindows>()->party_open);
    const engine::Rect party = app.window_rect("Party2");
    ASSERT_GT(party.width(), 0.0f);
    const auto drawn = app.draw_png("party_end_to_end");
    ASSERT_TRUE(drawn.has_value()) << drawn.error().message();

    // The sharing rule, as leader: the options button, "Acquisition Order", "Confirm".
    app.click(party.min + engine::Vec2{205.0f, 52.0f});
    // The options window's corner is computed from the party window: 200 to its left and, with
    // heights of 230 and 200, (200 - 230) / 2 = -15, so 15 above its top. The two clicks below hit
    // their controls only if the window really stands there.
    const engine::Vec2 options = party.min + engine::Vec2{-200.0f, (200.0f - 230.0f) * 0.5f};
    app.click(options + engine::Vec2{26.0f, 152.0f});
    app.click(options + engine::Vec2{100.0f, 213.0f});
    // The client sends the rules with the same packet type that the server uses, so a
    // `PacketServer` type is looked for and read here.
    auto rules = next_packet(*session, zarn::PacketServerPartyUpdateRules::command);
    ASSERT_TRUE(rules) << rules.error();
    EXPECT_EQ(
        zarn::PacketServerPartyUpdateRules::read(*rules),
        (zarn::PacketServerPartyUpdateRules{gc::PartyItemSharing::AcquisitionOrder, gc::PartyXpSharing::EqualShare}));

    // Leaving.
    app.click(party.min + engine::Vec2{180.0f, 52.0f});
    auto leave = next_packet(*session, zarn::PacketClientPartyRequest::command);
    ASSERT_TRUE(leave) << leave.error();
    EXPECT_EQ(zarn::PacketClientPartyRequest::read(*leave),
              (zarn::PacketClientPartyRequest{zarn::PacketClientPartyRequest::Leave{}}));
    send_all(*session, {zarn::PacketServerPartyReply{zarn::PacketServerPartyReply::Delete{}}.write()});
    ASSERT_TRUE(e.until([&] { return !app.world().resource<UiStateWindows>()->party_open; }));
    // `window_rect` gives a width of zero for a window that isn't drawn; the checks rely on that
    // to tell open from closed.
    EXPECT_EQ(app.window_rect("Party2").width(), 0.0f);

    // A clan master's conversation opens the create-clan window; the server answers the request
    // with the new clan.
    app.world().resource_mut<engine::Events<ClanDialogEvent>>()->send(ClanDialogEvent::Open);
    app.frames(2);
    const engine::Vec2 create = app.window_rect("Create Clan").min;
    app.click(create + engine::Vec2{120.0f, 49.0f});
    app.type("Ravens");
    app.click(create + engine::Vec2{120.0f, 75.0f});
    app.type("Night flyers");
    app.frame();
    app.click(create + engine::Vec2{80.0f, 241.0f});
    auto found = next_packet(*session, zarn::game_client_packets::PacketClientClanCommand::command);
    ASSERT_TRUE(found) << found.error();
    // No picture was clicked, so the mark is the default one, background 1 and foreground 1.
    EXPECT_EQ(zarn::game_client_packets::PacketClientClanCommand::read(*found),
              (zarn::game_client_packets::PacketClientClanCommand{"Ravens", "Night flyers",
                                                                  gc::ClanMark{gc::ClanMark::Premade{1, 1}}}));
    zarn::PacketServerClanCommand::ClanInfo info;
    info.name = "Ravens";
    info.description = "Night flyers";
    info.position = vosk_data::ClanMemberPosition::Master;
    info.mark = gc::ClanMark{gc::ClanMark::Premade{1, 1}};
    send_all(*session, {*zarn::PacketServerClanCommand{info}.write()});
    ASSERT_TRUE(e.until([&] { return app.world().get<Clan>(player) != nullptr; }));
    app.click(create + engine::Vec2{180.0f, 241.0f}); // closes the create-clan window
    app.key(engine::KeyCode::N, engine::GuiModifiers{.alt = true});
    app.frames(2);
    EXPECT_GT(app.window_rect("Clan").width(), 0.0f);
    // The two clan windows have different ids, so their widths tell which one was drawn: the full
    // dialog, now that the player has a clan.
    EXPECT_EQ(app.window_rect("Clan###no_clan").width(), 0.0f);
    const auto clan = app.draw_png("clan_end_to_end");
    ASSERT_TRUE(clan.has_value()) << clan.error().message();
}

} // namespace
} // namespace vosk_client
