#pragma once

// A frame-stepped world for the login screen's systems: the app state, the login systems
// (`LoginPlugin`), the login settings, and login and world connections whose far ends
// the test holds (it sends the servers' messages and reads what the client sent). Every login,
// network, world-connection and character-select event and every message box text is collected
// frame after frame. Not thread-safe: one test drives it.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/events.hpp"
#include "engine/app/state.hpp"
#include "engine/app/system_config.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/tasks/channel.hpp"
#include "src/core/app_state.hpp"
#include "src/events/character_select_event.hpp"
#include "src/events/load_zone_event.hpp"
#include "src/events/login_event.hpp"
#include "src/events/message_box_event.hpp"
#include "src/events/network_event.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/events/world_connection_event.hpp"
#include "src/resources/login_resources.hpp"
#include "src/resources/server_configuration.hpp"
#include "src/resources/server_connection.hpp"
#include "src/systems/login_plugin.hpp"
#include "src/ui/widgets/dialog.hpp"
#include "testing/app/test_app.hpp"
#include "testing/servers/fake_login_server.hpp"

namespace vosk_client::test {

template <class E>
struct Seen {
    std::vector<E> events;
};

struct SeenMessageBoxes {
    std::vector<std::string> texts;
};

template <class E>
void see_events(engine::EventIn<E> events, engine::Write<Seen<E>> seen) {
    for (const E& event : events.read()) {
        seen->events.push_back(event);
    }
}

inline void see_message_boxes(engine::EventIn<MessageBoxEvent> events, engine::Write<SeenMessageBoxes> seen) {
    for (const MessageBoxEvent& event : events.read()) {
        seen->texts.push_back(event.message);
    }
}

template <class E>
void add_seen_event(engine::App& app) {
    app.add_event<E>();
    app.init_resource<Seen<E>>();
    app.add_systems(engine::Last, engine::system<&see_events<E>>());
}

// The login screen's systems and what they read and write, on the login screen. Without a GUI and
// dialog assets of the app's own, the windows get an idle GUI and an empty dialog store.
inline void add_login_screen(engine::App& app, ServerConfiguration server = {"10.0.0.5", "29000", "", ""}) {
    if (!app.world().contains_resource<engine::Assets<Dialog>>()) {
        app.add_plugin(engine::AssetPlugin{});
        engine::init_asset<Dialog>(app);
        app.init_resource<engine::GuiContext>();
        app.add_event<UiSoundEvent>();
    }
    app.add_state<AppState>(AppState::GameLogin);
    app.insert_resource(std::move(server));
    add_seen_event<LoginEvent>(app);
    add_seen_event<WorldConnectionEvent>(app);
    add_seen_event<CharacterSelectEvent>(app);
    add_seen_event<LoadZoneEvent>(app);
    if (!app.world().contains_resource<engine::Events<NetworkEvent>>()) {
        add_seen_event<NetworkEvent>(app);
    }
    if (!app.world().contains_resource<engine::Events<MessageBoxEvent>>()) {
        app.add_event<MessageBoxEvent>();
    }
    app.init_resource<SeenMessageBoxes>();
    app.add_systems(engine::Last, engine::system<&see_message_boxes>());
    app.add_plugin(LoginPlugin{});
}

// The far end of one connection: the server's sender and the client's receiver.
struct ServerEnd {
    std::optional<engine::Sender<vosk_game_common::ServerMessage>> to_client;
    std::optional<engine::Receiver<vosk_game_common::ClientMessage>> from_client;

    // The client messages sent since the last call.
    std::vector<vosk_game_common::ClientMessage> sent() {
        std::vector<vosk_game_common::ClientMessage> out;
        while (auto m = from_client->try_recv()) {
            out.push_back(std::move(*m));
        }
        return out;
    }
    void send(vosk_game_common::ServerMessage message) { ASSERT_TRUE(to_client->send(std::move(message))); }
    void close() { to_client.reset(); }
};

// Inserts a connection of that kind with its far end returned; the connection request it sends
// first is read off.
template <class Connection>
ServerEnd connect(engine::App& app) {
    auto [server_tx, server_rx] = engine::channel<vosk_game_common::ServerMessage>();
    auto [client_tx, client_rx] = engine::channel<vosk_game_common::ClientMessage>();
    app.world().insert_resource(Connection(std::move(client_tx), std::move(server_rx), login_connection_request()));
    ServerEnd end{std::move(server_tx), std::move(client_rx)};
    (void)end.sent();
    return end;
}

// Stands in for the character-select screen, which asks for the list once the world server has
// accepted the connection.
inline void ask_for_character_list(engine::MaybeRead<WorldConnection> world_connection) {
    if (world_connection) {
        auto sender = world_connection->client_message_tx;
        (void)sender.send({vosk_game_common::client_message::GetCharacterList{}});
    }
}

inline void add_character_list_request(engine::App& app) {
    app.add_systems(engine::OnEnter{AppState::GameCharacterSelect}, engine::system<&ask_for_character_list>());
}

// The account the flow tests log in with (no server behind them).
inline const Account flow_account{"alice", "s3cret-pw"};

// What the fake servers of the end-to-end tests offer.
inline constexpr std::uint32_t world_seed = 0x5EED1234;
inline const vosk_testing_servers::LoginAccount account{"alice", "correct-horse-battery"};
inline const vosk_testing_servers::LoginOffer offer{{{7, "Aster"}, {9, "Brook"}},
                                                    {{{0, "Aster-1"}}, {{0, "Brook-1"}, {1, "Brook-2"}}}};

inline std::vector<vosk_game_common::CharacterListItem> characters() {
    std::vector<vosk_game_common::CharacterListItem> list(2);
    list[0].info.name = "Hero";
    list[1].info.name = "Sidekick";
    return list;
}

struct LoginWorld {
    LoginWorld() { add_login_screen(app); }

    void frame() {
        auto result = app.update();
        ASSERT_TRUE(result) << result.error().full_text();
    }
    engine::World& world() { return app.world(); }
    template <class E>
    std::vector<E>& seen() {
        return world().resource_mut<Seen<E>>()->events;
    }
    std::vector<std::string>& message_boxes() { return world().resource_mut<SeenMessageBoxes>()->texts; }
    void send(LoginEvent event) { world().resource_mut<engine::Events<LoginEvent>>()->send(std::move(event)); }
    std::optional<LoginState> login_state() {
        const LoginState* s = world().resource<LoginState>();
        return s != nullptr ? std::optional(*s) : std::nullopt;
    }
    AppState state() { return world().resource<engine::Current<AppState>>()->get(); }
    template <class R>
    bool has() {
        return world().contains_resource<R>();
    }

    engine::TestApp app;
};

} // namespace vosk_client::test
