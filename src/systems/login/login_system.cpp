/*
 * Runs the login form's state machine, `Input` to `WaitServerList` to `ServerSelect` to
 * `JoiningServer`, kept in the `LoginState` resource. `login_system` moves it according to which
 * resources exist, `login_event_system` according to what the player submitted. Neither opens a
 * connection: a login only sends a `NetworkEvent`, and its result shows up later as a
 * `LoginConnection` and a `ServerList`.
 */
#include "src/systems/login/login_system.hpp"

#include "src/resources/send_server_message.hpp"
#include "src/systems/login/status_window.hpp"

namespace vosk_client {

namespace {

namespace cm = vosk_game_common::client_message;

} // namespace

// "+8080" gives 8080 and "00080" gives 80, while "+" alone, "80a", " 80" and "70000" all give the
// default. "0" passes as a number and is returned as 0.
std::uint16_t login_port(std::string_view text) noexcept {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return default_login_port;
    }
    std::uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return default_login_port;
        }
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        // Tested after each digit, so the value before a multiplication is at most 65535 and the
        // next one at most 655359. However long the text is, the 32-bit value cannot overflow.
        if (value > 65535) {
            return default_login_port;
        }
    }
    return static_cast<std::uint16_t>(value);
}

void login_system(engine::MaybeWrite<engine::GuiContext> gui, engine::MaybeRead<LoginConnection> login_connection,
                  engine::MaybeWrite<LoginState> login_state, engine::MaybeRead<ServerList> server_list) {
    if (!login_state) {
        return;
    }
    const LoginState state = login_state.get();
    // Comes before the other checks so that a lost connection wins even when a server list is
    // present: every state but `Input` depends on the login connection.
    if (state != LoginState::Input && !login_connection) {
        *login_state = LoginState::Input;
        return;
    }
    // The list's presence is the signal that the login succeeded. This works only because
    // `login_event_system` removes an older list when a login starts.
    if (state == LoginState::WaitServerList && server_list) {
        *login_state = LoginState::ServerSelect;
        return;
    }
    // Tested after the transitions, so the state still advances when there is no GUI context.
    if (!gui) {
        return;
    }
    // Both waits use the same title, which ImGui takes as the window's identity, so it is one
    // window whose label changes.
    if (state == LoginState::WaitServerList) {
        show_status_window(*gui, "Connecting...", "Logging in");
    } else if (state == LoginState::JoiningServer) {
        show_status_window(*gui, "Connecting...", "Connecting to channel");
    }
}

void login_event_system(engine::Commands commands, engine::MaybeWrite<LoginState> login_state,
                        engine::EventIn<LoginEvent> login_events, engine::MaybeRead<LoginConnection> login_connection,
                        engine::Read<ServerConfiguration> server_configuration,
                        engine::MaybeWrite<ServerList> server_list, engine::EventOut<NetworkEvent> network_events) {
    for (const LoginEvent& event : login_events.read()) {
        if (const auto* select = std::get_if<LoginEvent::SelectServer>(&event.value)) {
            // The choice is kept in the list because `world_connection_system` reads it there to
            // log in again to the same server and channel.
            if (server_list) {
                server_list->selected_world_server_id = select->server_id;
                server_list->selected_game_server_id = select->channel_id;
            }
            send_server_message(login_connection, {cm::JoinServer{select->server_id, select->channel_id}});
            if (login_state) {
                *login_state = LoginState::JoiningServer;
            }
            continue;
        }
        // Whatever is not a server choice must be a login; `std::get` throws on any other
        // alternative.
        const auto& login = std::get<LoginEvent::Login>(event.value);
        // The state is written directly, not through commands, so of two logins in one frame the
        // first moves it to `WaitServerList` and the second is skipped here.
        if (!login_state || login_state.get() != LoginState::Input) {
            continue;
        }
        *login_state = LoginState::WaitServerList;
        // A list left from an earlier session (its connection cancelled) would show at once and
        // let a server be joined before this login is answered.
        commands.remove_resource<ServerList>();
        // The password is needed again later: the request for the game connection takes it from
        // this resource.
        commands.insert_resource(Account{login.username, login.password});
        network_events.send(
            NetworkEvent{NetworkEvent::ConnectLogin{server_configuration->ip, login_port(server_configuration->port)}});
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::login_system)
ENGINE_INSTANTIATE_SYSTEM(vosk_client::login_event_system)
