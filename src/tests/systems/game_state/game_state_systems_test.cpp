/*
 * Runs the game-state systems in small headless worlds and checks what entering the game, leaving
 * it and single events do to entities, camera and outgoing messages. Most tests share a fixture
 * that installs the plugin with the resources and events it reaches; they change the world, step a
 * frame and look at the result. State changes are requested as pending and happen during the next
 * step, so nothing may be checked before it. Messages to the servers are read from the far end of
 * a channel in place of a socket. The quest trigger test runs its system alone in a script world,
 * without the plugin.
 */
#include <gtest/gtest.h>

#include "engine/app/system_config.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "engine/ecs/system.hpp"
#include "engine/render/components.hpp"
#include "src/animation/animation_state.hpp"
#include "src/components/free_camera.hpp"
#include "src/core/app_state.hpp"
#include "src/events/bank_event.hpp"
#include "src/events/chatbox_event.hpp"
#include "src/events/clan_dialog_event.hpp"
#include "src/events/conversation_dialog_event.hpp"
#include "src/events/npc_store_event.hpp"
#include "src/events/quest_trigger_event.hpp"
#include "src/events/system_func_event.hpp"
#include "src/events/zone_event.hpp"
#include "src/resources/client_entity_list.hpp"
#include "src/systems/commands/orbit_camera_system.hpp"
#include "src/systems/game_state/game_state_plugin.hpp"
#include "src/systems/game_state/quest_trigger_system.hpp"
#include "src/systems/game_state/system_func_event_system.hpp"
#include "src/tests/scripting/quest_test_world.hpp"
#include "src/tests/systems/systems_test_support.hpp"
#include "testing/app/test_app.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;
namespace cm = vosk_game_common::client_message;

// Builds the app in character selection, so that going to `Game` is a real transition. The world
// holds a free camera and no player until a test adds one.
struct GameStateApp {
    GameStateApp() {
        app.add_state<AppState>(AppState::GameCharacterSelect);
        app.init_resource<ClientEntityList>();
        app.add_event<ZoneEvent>();
        app.add_event<QuestTriggerEvent>();
        // Collected, not just registered, so a test can still read the conversation events after
        // the frame that raised them.
        testing::add_collector<ConversationDialogEvent>(app);
        app.add_event<SystemFuncEvent>();
        // What the quest-trigger system's script context reaches.
        app.insert_resource(GameData{});
        app.insert_resource(WorldTime(vosk_data::WorldTicks(0), {}));
        app.add_event<BankEvent>();
        app.add_event<NpcStoreEvent>();
        app.add_event<ChatboxEvent>();
        app.add_event<ClanDialogEvent>();
        app.add_plugin(GameStatePlugin{});
        // The camera is spawned without a `Transform`, which lets a test count leftover entities
        // by that component without the camera being among them.
        camera = app.world().spawn(engine::Camera3DTag{}, FreeCamera::create(engine::Vec3(0.0f), 0.0f, 0.0f));
    }

    // Requests the state and runs one frame of zero length, so the transition is complete on
    // return while no game time passes. The assertion inside ends only this helper, not the
    // calling test.
    void go(AppState state) {
        app.world().resource_mut<engine::Pending<AppState>>()->set(state);
        const auto ran = app.step(0.0);
        ASSERT_TRUE(ran.has_value()) << ran.error().message();
    }

    // A server entity with a child, listed under `id`; the player when `player` is set.
    engine::Entity spawn_listed(std::uint16_t id, bool player = false) {
        const engine::Entity e = app.world().spawn(engine::Transform{});
        if (player) {
            app.world().insert(e, PlayerCharacter{});
        }
        // The child is not in the table itself, so it goes away only if leaving despawns whole
        // hierarchies.
        const engine::Entity child = app.world().spawn(engine::Transform{});
        engine::set_parent(app.world(), child, e);
        auto* list = app.world().resource_mut<ClientEntityList>();
        list->add(gc::ClientEntityId{id}, e);
        // Both the entity and its id are recorded, because leaving has to clear the two
        // separately.
        if (player) {
            list->local_player = e;
            list->local_player_id = gc::ClientEntityId{id};
        }
        spawned.push_back(e);
        spawned.push_back(child);
        return e;
    }

    engine::TestApp app;
    engine::Entity camera;
    // Every entity made by `spawn_listed`, children included, in order and never cleared; a test
    // that enters the game twice remembers where its second batch begins.
    std::vector<engine::Entity> spawned;
};

TEST(GameStateSystems, entering_follows_the_player_and_leaving_twice_leaves_nothing_of_the_first_entry) {
    GameStateApp g;
    // Covers both ways out of the game in one world, so that anything left from the first round
    // would disturb the second.
    for (const AppState back : {AppState::GameLogin, AppState::GameCharacterSelect}) {
        // Marks where this round's entities start in `spawned`. With three calls per round, each
        // adding a parent and a child, the second round starts at 6.
        const std::size_t first = g.spawned.size();
        const engine::Entity player = g.spawn_listed(3, true);
        g.spawn_listed(40);
        const engine::Entity gone = g.spawn_listed(41);
        // Entering must take this off again together with the free camera, leaving the orbit
        // camera in control.
        g.app.world().insert(g.camera, CameraAnimation{});
        g.go(AppState::Game);
        const OrbitCamera* orbit = g.app.world().get<OrbitCamera>(g.camera);
        ASSERT_NE(orbit, nullptr);
        // The camera follows the listed player at a distance of 15, aimed 1.7 above its origin.
        EXPECT_EQ(orbit->follow_entity, player);
        EXPECT_EQ(orbit->follow_offset, engine::Vec3(0.0f, 1.7f, 0.0f));
        EXPECT_EQ(orbit->follow_distance, 15.0f);
        EXPECT_EQ(g.app.world().get<FreeCamera>(g.camera), nullptr);
        EXPECT_EQ(g.app.world().get<CameraAnimation>(g.camera), nullptr);

        // The table may still name an entity that no longer exists, and leaving has to get past it
        // and clear the rest.
        ASSERT_TRUE(engine::despawn_recursive(g.app.world(), gone)); // already gone when leaving
        g.go(back);
        for (std::size_t i = first; i < g.spawned.size(); ++i) {
            EXPECT_FALSE(g.app.world().contains(g.spawned[i])) << i;
        }
        const ClientEntityList& list = *g.app.world().resource<ClientEntityList>();
        EXPECT_FALSE(list.local_player.has_value());
        EXPECT_FALSE(list.local_player_id.has_value());
        // The table is emptied in place: it keeps its fixed number of slots, since ids index into
        // it, and each one is reset.
        EXPECT_EQ(list.entities.size(), ClientEntityList::slot_count);
        EXPECT_TRUE(std::ranges::none_of(list.entities, [](const auto& slot) { return slot.has_value(); }));
        EXPECT_TRUE(g.app.world().contains(g.camera));
    }
    // Nothing of either entry is left but the camera.
    const std::size_t left =
        g.app.world().query<engine::Data<engine::Entity>, engine::With<engine::Transform>>().count();
    EXPECT_EQ(left, 0u);
}

// A new session's start, a second zone join or a second spawn under one id leaves server entities
// out of the table; leaving the game takes them too, the player whose join never came, and one
// killed in the game whose death motion still plays (its record and ClientEntity already gone).
TEST(GameStateSystems, leaving_despawns_the_server_entities_the_table_lost_and_an_unjoined_player) {
    GameStateApp g;
    const engine::Entity listed = g.spawn_listed(40);
    // Carries a `ClientEntity` but was never added to the table, so it can be found by its
    // component alone.
    const engine::Entity lost = g.app.world().spawn(ClientEntity{gc::ClientEntityId{41}, ClientEntityType::Monster});
    const engine::Entity lost_child = g.app.world().spawn(engine::Transform{});
    engine::set_parent(g.app.world(), lost_child, lost);
    // Has neither a table entry nor a `ClientEntity`; `Dead` is what still marks it as belonging
    // to the game.
    const engine::Entity dying = g.app.world().spawn(Dead{}, engine::Transform{});
    const engine::Entity dying_bone = g.app.world().spawn(engine::Transform{});
    engine::set_parent(g.app.world(), dying_bone, dying);
    // Known through `local_player` and its `PlayerCharacter` only: no id is recorded and no slot
    // filled, as before a join.
    const engine::Entity player = g.app.world().spawn(PlayerCharacter{});
    g.app.world().resource_mut<ClientEntityList>()->local_player = player;
    // An entity with none of those marks. It must survive, which keeps the cleanup from being
    // widened to everything with a `Transform`.
    const engine::Entity scenery = g.app.world().spawn(engine::Transform{});
    g.go(AppState::Game);
    g.go(AppState::GameLogin);
    for (const engine::Entity e : {listed, lost, lost_child, dying, dying_bone, player}) {
        EXPECT_FALSE(g.app.world().contains(e));
    }
    EXPECT_TRUE(g.app.world().contains(scenery));
    EXPECT_TRUE(g.app.world().contains(g.camera));
}

TEST(GameStateSystems, a_viewer_keeps_the_entities_and_entry_without_a_player_keeps_the_camera) {
    GameStateApp g;
    // Entering without a player has nothing to follow, so the free camera stays, no orbit camera
    // is added and the log says why.
    g.go(AppState::Game);
    EXPECT_NE(g.app.world().get<FreeCamera>(g.camera), nullptr);
    EXPECT_EQ(g.app.world().get<OrbitCamera>(g.camera), nullptr);
    EXPECT_TRUE(g.app.logs().contains("without exactly one player character"));

    const engine::Entity npc = g.spawn_listed(9);
    // Contrast with leaving for login or character selection: going to the viewer keeps both the
    // entity and its table entry.
    g.go(AppState::ZoneViewer);
    EXPECT_TRUE(g.app.world().contains(npc));
    EXPECT_TRUE(g.app.world().resource<ClientEntityList>()->get(gc::ClientEntityId{9}).has_value());
}

TEST(GameStateSystems, each_loaded_zone_is_reported_to_a_connected_game_server) {
    GameStateApp g;
    auto* zones = g.app.world().resource_mut<engine::Events<ZoneEvent>>();
    zones->send(ZoneEvent{vosk_data::ZoneId(1)});
    // The event is read in this frame although there is no connection. If it were left unread, the
    // connection made next would receive a stale announcement.
    ASSERT_TRUE(g.app.step(0.0).has_value()); // no connection: consumed, nothing to send
    testing::SentMessages sent(g.app);
    ASSERT_TRUE(g.app.step(0.0).has_value());
    EXPECT_TRUE(sent.take().empty()) << "the earlier announcement is not reported late";
    zones = g.app.world().resource_mut<engine::Events<ZoneEvent>>();
    // The same zone twice in one frame gives two requests: announcements are not merged, and both
    // are sent in the same step.
    zones->send(ZoneEvent{vosk_data::ZoneId(2)});
    zones->send(ZoneEvent{vosk_data::ZoneId(2)});
    ASSERT_TRUE(g.app.step(0.0).has_value());
    const auto messages = sent.take();
    ASSERT_EQ(messages.size(), 2u);
    for (const auto& m : messages) {
        EXPECT_TRUE(std::holds_alternative<cm::JoinZoneRequest>(m.value));
    }
}

TEST(GameStateSystems, the_clan_hears_of_a_new_clan_and_of_every_level_or_job_change) {
    GameStateApp g;
    // The test keeps the receiving end of the client channel and plays the world server. One
    // message is taken off right after the connection is set up, so the counts below start after
    // it.
    auto [world_tx, world_rx] = engine::channel<gc::ClientMessage>();
    auto [server_tx, server_rx] = engine::channel<gc::ServerMessage>();
    g.app.insert_resource(WorldConnection(std::move(world_tx), std::move(server_rx), connection_request(1, "x")));
    (void)world_rx.try_recv();
    // Drains everything queued so far, so each call returns only what was sent since the one
    // before.
    auto sent = [&] {
        std::vector<gc::ClientMessage> out;
        while (auto m = world_rx.try_recv()) {
            out.push_back(std::move(*m));
        }
        return out;
    };
    const engine::Entity player = g.spawn_listed(3, true);
    gc::CharacterInfo info;
    info.job = 111;
    // Level and job are in place before the game is entered, so the first frame already has
    // something to report.
    g.app.world().insert(player, info, gc::Level{10});
    g.go(AppState::Game);
    // Not in a clan: the first sight of the player's level and job is still sent.
    auto messages = sent();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], (gc::ClientMessage{cm::ClanUpdateCharacterInfo{gc::Level{10}, 111}}));
    // Without this idle frame a system that sent its report every frame would pass the other
    // checks too.
    ASSERT_TRUE(g.app.step(0.0).has_value());
    EXPECT_TRUE(sent().empty()) << "nothing changed";

    g.app.world().get_mut<gc::Level>(player)->level = 11; // a level-up outside a clan
    ASSERT_TRUE(g.app.step(0.0).has_value());
    messages = sent();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], (gc::ClientMessage{cm::ClanUpdateCharacterInfo{gc::Level{11}, 111}}));

    // Gaining a clan asks for the member list and nothing else; the level and job, already
    // reported, are not sent again.
    g.app.world().insert(player, Clan{});
    ASSERT_TRUE(g.app.step(0.0).has_value());
    messages = sent();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], (gc::ClientMessage{cm::ClanGetMemberList{}}));
}

TEST(GameStateSystems, system_functions_open_their_event_conversations_by_exact_name) {
    GameStateApp g;
    auto* funcs = g.app.world().resource_mut<engine::Events<SystemFuncEvent>>();
    // Four of the five names are known. "Piramid01" differs from the first in one capital letter,
    // so it must open nothing and be logged instead.
    for (const char* name : {"piramid01", "piramid03", "Piramid01", "genzistone", "Lunar_Warp_Gate01"}) {
        funcs->send(SystemFuncEvent{name});
    }
    ASSERT_TRUE(g.app.step(0.0).has_value());
    const auto& opened = g.app.world().resource<testing::Collected<ConversationDialogEvent>>()->events;
    // In sending order with the unknown name left out: piramid01 and piramid03 share one
    // conversation, then come genzistone and the warp gate.
    const std::vector<std::string> expected{"3DDATA/EVENT/OBJECT005.CON", "3DDATA/EVENT/OBJECT005.CON",
                                            "3DDATA/EVENT/OBJECT009.CON", "3DDATA/EVENT/OBJECT001.CON"};
    ASSERT_EQ(opened.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto* event = std::get_if<ConversationDialogEvent::OpenEventDialog>(&opened[i].value);
        ASSERT_NE(event, nullptr) << i;
        EXPECT_EQ(event->path, expected[i]) << i;
    }
    EXPECT_EQ(g.app.logs().count("Unimplemented system func function Piramid01", spdlog::level::warn), 1u);
}

TEST(QuestTriggerSystem, requests_pass_the_check_before_the_server_hears_and_rewards_apply_here) {
    using namespace quest_test;
    namespace cond = vosk_file_readers::qsd_condition;
    namespace rew = vosk_file_readers::qsd_reward;
    script_test::ScriptWorld script;
    const engine::Entity player = script.spawn_player();
    // The reward adds 1 to episode variable 0, which starts at 0, so the variable shows how often
    // rewards were applied.
    const QsdReward visit = rew::QuestVariable{vosk_file_readers::QsdVariableType::Episode, 0,
                                               vosk_file_readers::QsdRewardOperator::Add, 1};
    // Both triggers carry the same reward and differ in the condition: "open" has none, while
    // "shut" needs a clan, which this player does not have.
    set_quest_data(script, {trigger("open", {}, {visit}), trigger("shut", {cond::HasClan{true}}, {visit})});
    script.world.init_resource<engine::Events<QuestTriggerEvent>>();
    auto system = engine::make_system<&quest_trigger_system>(); // one reader: each event is seen once
    // Sends the batch and runs the same system object once. Its reading position carries over
    // between calls, so a later run sees only the new events.
    auto run = [&](std::vector<QuestTriggerEvent> events) {
        for (auto& e : events) {
            script.world.resource_mut<engine::Events<QuestTriggerEvent>>()->send(std::move(e));
        }
        ASSERT_TRUE(engine::run_system_once(script.world, *system).has_value());
    };
    using H = vosk_data::QuestTriggerHash;
    // Without a connection the check still runs and nothing is sent or applied.
    run({{QuestTriggerEvent::DoTrigger{H::from("open")}}});
    auto far_end = connect_game(script);
    run({{QuestTriggerEvent::DoTrigger{H::from("shut")}},
         {QuestTriggerEvent::DoTrigger{H::from("unknown")}},
         {QuestTriggerEvent::DoTrigger{H::from("open")}}});
    const auto messages = sent(far_end);
    ASSERT_EQ(messages.size(), 1u) << "a failed (0) or unknown (2) trigger sends nothing";
    EXPECT_EQ(messages[0], (gc::ClientMessage{cm::QuestTrigger{H::from("open")}}));
    EXPECT_EQ(script.world.get<gc::QuestState>(player)->episode_variables[0], 0) << "checks apply nothing";

    // Rewards take a separate event: the variable goes from 0 to 1 on this side, and the server is
    // sent nothing for it.
    run({{QuestTriggerEvent::ApplyRewards{H::from("open")}}});
    EXPECT_EQ(script.world.get<gc::QuestState>(player)->episode_variables[0], 1);
    EXPECT_TRUE(sent(far_end).empty());
}

} // namespace
} // namespace vosk_client
