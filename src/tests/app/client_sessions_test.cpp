// Whole sessions of the client, headless, on the small generated data: game connections opened on
// channels this test holds, the way the network thread hands them over, and lost again. What one
// session leaves open (a conversation, an invitation, a quantity asked for) must not reach the
// next one.

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/app/state.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/tasks/channel.hpp"
#include "src/app/client_app.hpp"
#include "src/components/effect.hpp"
#include "src/events/conversation_dialog_event.hpp"
#include "src/events/move_destination_effect_event.hpp"
#include "src/events/number_input_dialog_event.hpp"
#include "src/resources/client_entity_list.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/server_connection.hpp"
#include "src/startup/network_thread_start.hpp"
#include "src/systems/combat/move_destination_effect_system.hpp"
#include "testing/app/test_app.hpp"
#include "testing/game/game_messages.hpp"
#include "testing/sample_data/sample_data.hpp"
#include "vosk-game-common/src/messages/client_message.hpp"
#include "vosk-game-common/src/messages/server_message.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;
namespace sm = vosk_game_common::server_message;
namespace tg = vosk_testing_game;

constexpr float start = 520000.0f;

class Sessions {
public:
    Sessions() {
        auto built = build_client_app(app, vosk_testing_sample_data::small_sample_filesystem(), nullptr, Config{},
                                      AppState::GameLogin, {}, {.headless = true});
        if (!built) {
            ADD_FAILURE() << built.error().message();
            return;
        }
        network_.emplace(std::move(*built));
    }

    // A game session as the game server plays it: the character, then the zone join.
    void join(const std::string& name, std::size_t player_id) {
        auto [server_tx, server_rx] = engine::channel<gc::ServerMessage>();
        auto [client_tx, client_rx] = engine::channel<gc::ClientMessage>();
        server_tx_.emplace(std::move(server_tx));
        client_rx_.emplace(std::move(client_rx));
        app.insert_resource(GameConnection(std::move(client_tx), std::move(server_rx), connection_request(1, "x")));
        send(sm::ConnectionRequestSuccess{});
        send(tg::character_data(name, {start, start, 0.0f}, 1));
        send(sm::CharacterDataItems{});
        send(sm::CharacterDataQuest{});
        send(tg::join_zone(player_id));
        frames(8);
    }
    void send(gc::ServerMessage message) {
        if (server_tx_) {
            (void)server_tx_->send(std::move(message));
        }
    }
    // The game server goes away; the client reads what waits and sees the loss.
    void lose() {
        server_tx_.reset();
        frames(4);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(app.step(1.0 / 30.0));
            // What the client sends is read and dropped, as a server would.
            if (client_rx_) {
                while (client_rx_->try_recv()) {
                }
            }
        }
    }
    AppState state() { return app.world().resource<engine::Current<AppState>>()->get(); }
    std::optional<engine::Entity> entity(std::size_t id) {
        return app.world().resource<ClientEntityList>()->get(gc::ClientEntityId{id});
    }
    // Whether a GUI window whose title or id begins with `name` was drawn in the last frame.
    bool shown(std::string_view name) {
        app.world().resource_mut<engine::GuiContext>()->activate();
        for (const ImGuiWindow* window : GImGui->Windows) {
            if (window->Active && std::string_view(window->Name).starts_with(name)) {
                return true;
            }
        }
        return false;
    }

    engine::TestApp app;

private:
    std::optional<NetworkThreadHandle> network_;
    std::optional<engine::Sender<gc::ServerMessage>> server_tx_;
    std::optional<engine::Receiver<gc::ClientMessage>> client_rx_;
};

TEST(ClientSessions, a_conversation_or_invitation_left_open_in_one_session_is_gone_in_the_next) {
    Sessions s;
    s.join("First", 1);
    ASSERT_EQ(s.state(), AppState::Game);
    auto npc_spawn = tg::npc(2, 1);
    npc_spawn.position = {start + 100.0f, start, 0.0f};
    s.send(std::move(npc_spawn));
    s.send(tg::other_character(3, "Inviter"));
    s.frames(2);
    const auto npc = s.entity(2);
    ASSERT_TRUE(npc);
    s.app.world().resource_mut<engine::Events<ConversationDialogEvent>>()->send(
        {ConversationDialogEvent::OpenNpcDialog{*npc, "3DDATA/EVENT/SAMPLE_001.CON"}});
    s.send(sm::PartyCreate{gc::ClientEntityId{3}});
    s.frames(3);
    ASSERT_TRUE(s.shown("Party Invite"));
    ASSERT_TRUE(s.shown("Conversation Dialog"));

    s.lose();
    ASSERT_EQ(s.state(), AppState::GameLogin);
    s.join("Second", 5);
    ASSERT_EQ(s.state(), AppState::Game);
    s.frames(3);
    EXPECT_FALSE(s.shown("Conversation Dialog"));
    EXPECT_FALSE(s.shown("Party Invite"));
}

TEST(ClientSessions, a_quantity_asked_for_in_the_game_is_cancelled_when_the_game_is_lost) {
    Sessions s;
    s.join("First", 1);
    ASSERT_EQ(s.state(), AppState::Game);
    auto answer = std::make_shared<std::string>();
    s.app.world().resource_mut<engine::Events<NumberInputDialogEvent>>()->send(
        NumberInputDialogEvent{.max_value = 100,
                               .ok_action = [answer](engine::CommandBuffer&, std::uint64_t) { *answer = "ok"; },
                               .cancel_action = [answer](engine::CommandBuffer&) { *answer = "cancel"; },
                               .modal = false});
    s.frames(3);
    ASSERT_TRUE(s.shown("num_input_dlg"));

    s.lose();
    ASSERT_EQ(s.state(), AppState::GameLogin);
    EXPECT_EQ(*answer, "cancel");
    EXPECT_FALSE(s.shown("num_input_dlg"));
}

// Where the player last clicked to walk, the marker stays until the next click; the next session
// does not start with it.
TEST(ClientSessions, the_click_to_move_marker_goes_with_the_game) {
    Sessions s;
    s.join("First", 1);
    ASSERT_EQ(s.state(), AppState::Game);
    auto* data = s.app.world().resource_mut<GameData>();
    ASSERT_NE(data, nullptr);
    auto effects = std::make_shared<vosk_data::EffectDatabase>(*data->effect_database);
    effects->effect_files.resize(std::max<std::size_t>(effects->effect_files.size(), move_destination_effect_file + 1));
    effects->effect_files[move_destination_effect_file] =
        vosk_file_readers::VfsPathBuf("3DDATA/EFFECT/SAMPLE_FIRE.EFT");
    data->effect_database = std::move(effects);
    const auto markers = [&] {
        std::size_t n = 0;
        s.app.world().query<engine::Data<const Effect&>>().for_each([&](const Effect& e) { n += e.manual_despawn; });
        return n;
    };
    s.app.world().resource_mut<engine::Events<MoveDestinationEffectEvent>>()->send(
        {MoveDestinationEffectEvent::Show{engine::Vec3(5200.0f, 0.0f, -5200.0f)}});
    s.frames(2);
    ASSERT_EQ(markers(), 1u);

    s.lose();
    ASSERT_EQ(s.state(), AppState::GameLogin);
    EXPECT_EQ(markers(), 0u);
}

} // namespace
} // namespace vosk_client
