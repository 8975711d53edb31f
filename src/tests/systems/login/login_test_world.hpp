#pragma once

// A frame-stepped world for the login screen's systems: the app state, the login systems
// (`LoginPlugin`), the login settings, and login and world connections whose far ends
// the test holds (it sends the servers' messages and reads what the client sent). Every login,
// network, world-connection and character-select event and every message box text is collected
// frame after frame. Not thread-safe: one test drives it. The fixture's functions are compiled once,
// in login_test_world.cpp.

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
#include "src/systems/login/login_plugin.hpp"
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

template <class E>
void add_seen_event(engine::App& app) {
    app.add_event<E>();
    app.init_resource<Seen<E>>();
    app.add_systems(engine::Last, engine::system<&see_events<E>>());
}

// The login screen's systems and what they read and write, on the login screen. Without a GUI and
// dialog assets of the app's own, the windows get an idle GUI and an empty dialog store.
void add_login_screen(engine::App& app, ServerConfiguration server = {"10.0.0.5", "29000", "", ""});

// The far end of one connection: the server's sender and the client's receiver.
struct ServerEnd {
    std::optional<engine::Sender<vosk_game_common::ServerMessage>> to_client;
    std::optional<engine::Receiver<vosk_game_common::ClientMessage>> from_client;

    // The client messages sent since the last call.
    std::vector<vosk_game_common::ClientMessage> sent();
    void send(vosk_game_common::ServerMessage message);
    void close();
};

// Inserts a connection of that kind with its far end returned; the connection request it sends
// first is read off. Made for the three connections (login_test_world.cpp).
template <class Connection>
ServerEnd connect(engine::App& app);

// Stands in for the character-select screen, which asks for the list once the world server has
// accepted the connection.
void add_character_list_request(engine::App& app);

// The account the flow tests log in with (no server behind them).
inline const Account flow_account{"alice", "s3cret-pw"};

// What the fake servers of the end-to-end tests offer.
inline constexpr std::uint32_t world_seed = 0x5EED1234;
inline const vosk_testing_servers::LoginAccount account{"alice", "correct-horse-battery"};
inline const vosk_testing_servers::LoginOffer offer{{{7, "Aster"}, {9, "Brook"}},
                                                    {{{0, "Aster-1"}}, {{0, "Brook-1"}, {1, "Brook-2"}}}};

std::vector<vosk_game_common::CharacterListItem> characters();

struct LoginWorld {
    LoginWorld();

    void frame();
    engine::World& world() { return app.world(); }
    template <class E>
    std::vector<E>& seen() {
        return world().resource_mut<Seen<E>>()->events;
    }
    std::vector<std::string>& message_boxes();
    void send(LoginEvent event);
    std::optional<LoginState> login_state();
    AppState state();
    template <class R>
    bool has() {
        return world().contains_resource<R>();
    }

    engine::TestApp app;
};

} // namespace vosk_client::test
