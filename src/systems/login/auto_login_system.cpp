/*
 * Drives an automatic login as a small state machine whose step persists between frames. Each run
 * handles the one step it finds, and a step set now is acted on in the next run. The usual path is
 * account, server and channel, character, then done, with requests going out as login and
 * character-select events. The current screen and the arrival of the lists decide when a step may
 * go on.
 */
#include "src/systems/login/auto_login_system.hpp"

namespace vosk_client {

namespace {

// The server and channel to join: the named pair once that channel is listed, else the only
// channel of the only server when none is named.
std::optional<LoginEvent::SelectServer> server_choice(const AutoLogin& login, const ServerList& list) {
    if (login.server_id && login.channel_id) {
        for (const ServerListWorldServer& server : list.world_servers) {
            if (server.id != *login.server_id) {
                continue;
            }
            for (const ServerListGameServer& channel : server.game_servers) {
                if (channel.id == *login.channel_id) {
                    return LoginEvent::SelectServer{server.id, channel.id};
                }
            }
        }
        // A named channel that is not listed yet gives no choice instead of falling back to the
        // rule below; the caller asks again next frame.
        return std::nullopt;
    }
    // Servers are listed before their channels arrive, so a lone server with zero channels gives
    // no choice yet; with exactly one it is picked, with two it is left to the player.
    if (list.world_servers.size() == 1 && list.world_servers[0].game_servers.size() == 1) {
        return LoginEvent::SelectServer{list.world_servers[0].id, list.world_servers[0].game_servers[0].id};
    }
    return std::nullopt;
}

} // namespace

void auto_login_system(engine::Commands commands, engine::Persistent<AutoLoginState> state,
                       engine::Read<engine::Current<AppState>> app_state,
                       engine::MaybeRead<CharacterList> character_list, engine::MaybeRead<ServerList> server_list,
                       engine::MaybeRead<AutoLogin> auto_login, engine::EventOut<LoginEvent> login_events,
                       engine::EventOut<CharacterSelectEvent> character_select_events) {
    // A reference into the persistent state, so assigning to it is what carries the step over to
    // the next frame.
    AutoLoginState& step = *state;
    // Whenever it is set anew, the automatic login starts from the beginning.
    if (!auto_login) {
        step = AutoLoginState::AutoLoginStart;
        return;
    }
    const AppState current = app_state->get();
    switch (step) {
    case AutoLoginState::AutoLoginStart:
        if (current != AppState::GameLogin) {
            break;
        }
        if (auto_login->username && auto_login->password) {
            login_events.send({LoginEvent::Login{*auto_login->username, *auto_login->password}});
            // Leaving the start step is what keeps the login from being sent again every frame.
            step = AutoLoginState::AutoLoginServer;
        }
        if (server_list) {
            step = AutoLoginState::AutoLoginCharacter;
        }
        break;
    case AutoLoginState::AutoLoginServer:
        if (server_list) {
            if (const auto choice = server_choice(*auto_login, *server_list)) {
                login_events.send({*choice});
                step = AutoLoginState::AutoLoginCharacter;
            }
        }
        // The player may have picked a server by hand; reaching character selection shows that
        // this step is over.
        if (current == AppState::GameCharacterSelect) {
            step = AutoLoginState::AutoLoginCharacter;
        }
        break;
    case AutoLoginState::AutoLoginCharacter:
        if (current != AppState::GameCharacterSelect) {
            break;
        }
        // With no character named the choice is the player's, and only the clean-up after this
        // screen remains.
        if (!auto_login->character_name) {
            step = AutoLoginState::AutoLoginDone;
            break;
        }
        // The list may be absent or still empty; the step then stays, and the name is looked up
        // again next frame.
        if (character_list && !character_list->characters.empty()) {
            const auto& characters = character_list->characters;
            for (std::size_t i = 0; i < characters.size(); ++i) {
                if (characters[i].info.name == *auto_login->character_name) {
                    // PlaySelected does not say which character is meant, so the selection has to
                    // be sent first. It goes by position in the list: the second character is
                    // index 1.
                    character_select_events.send({CharacterSelectEvent::SelectCharacter{i}});
                    character_select_events.send({CharacterSelectEvent::PlaySelected{}});
                    step = AutoLoginState::AutoLoginDone;
                }
            }
        }
        break;
    case AutoLoginState::AutoLoginDone:
        // AutoLogin is kept until the character-select screen is left, and the step is reset along
        // with its removal so that a later one begins at the start.
        if (current != AppState::GameCharacterSelect) {
            commands.remove_resource<AutoLogin>();
            step = AutoLoginState::AutoLoginStart;
        }
        break;
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::auto_login_system)
