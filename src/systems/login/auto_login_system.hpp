#pragma once

// Automatic login: while an `AutoLogin` exists it sends the requests the login, server and
// character windows would send. It logs in with the account once on the login screen; picks the
// named server and channel as soon as that channel is listed (or the only channel of the only
// server when none is named); on the character-select screen plays the named character once the
// list holds it; and when the application leaves character selection it removes `AutoLogin` and
// starts over with the next one. A step that cannot go on waits without a word while the screens
// take over, and goes on from where it stands after a manual step. Removed before it is done (a
// lost connection ends it), it starts from the beginning when set again. Every frame, every state.

#include <cstdint>

#include "engine/app/events.hpp"
#include "engine/app/state.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/core/app_state.hpp"
#include "src/events/character_select_event.hpp"
#include "src/events/login_event.hpp"
#include "src/resources/auto_login.hpp"
#include "src/resources/character_list.hpp"
#include "src/resources/login_resources.hpp"

namespace vosk_client {

enum class AutoLoginState : std::uint8_t { AutoLoginStart, AutoLoginServer, AutoLoginCharacter, AutoLoginDone };

void auto_login_system(engine::Commands commands, engine::Persistent<AutoLoginState> state,
                       engine::Read<engine::Current<AppState>> app_state,
                       engine::MaybeRead<CharacterList> character_list, engine::MaybeRead<ServerList> server_list,
                       engine::MaybeRead<AutoLogin> auto_login, engine::EventOut<LoginEvent> login_events,
                       engine::EventOut<CharacterSelectEvent> character_select_events);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::auto_login_system)
