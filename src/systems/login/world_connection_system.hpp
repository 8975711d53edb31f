#pragma once

// Applies the world server's replies, once per frame in the pre-update stage while a world
// connection and an account exist: it empties the connection's channel without blocking and
// handles each message in arrival order. An accepted connection opens the character-select
// screen; character lists become `CharacterList`; the answers to creating and deleting characters
// become `WorldConnectionEvent`s; a selected character opens the game connection; a return to
// character selection closes the game connection and logs in again automatically with the same
// account, server and channel. A refusal or a lost connection ends it: a warning, a modal "World
// server error: …" box, the world, login and game connections, the server list and an automatic
// login removed, and the login form.
// Other messages are logged and skipped. Main thread.

#include "engine/app/events.hpp"
#include "engine/app/state.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/core/app_state.hpp"
#include "src/events/message_box_event.hpp"
#include "src/events/network_event.hpp"
#include "src/events/world_connection_event.hpp"
#include "src/resources/login_resources.hpp"
#include "src/resources/server_connection.hpp"

namespace vosk_client {

inline constexpr const char* world_connection_log_target = "vosk_offline_client::systems::world_connection_system";

// The connection's channel is received from without marking the resource changed.
void world_connection_system(engine::Commands commands, engine::MaybeWrite<WorldConnection> world_connection,
                             engine::MaybeRead<Account> account, engine::MaybeRead<ServerList> server_list,
                             engine::Read<engine::Current<AppState>> app_state,
                             engine::Write<engine::Pending<AppState>> next_app_state,
                             engine::EventOut<NetworkEvent> network_events,
                             engine::EventOut<WorldConnectionEvent> world_connection_events,
                             engine::EventOut<MessageBoxEvent> message_box_events);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::world_connection_system)
