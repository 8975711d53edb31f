#pragma once

// Applies the login server's replies, once per frame in the pre-update stage: it empties the login
// connection's channel without blocking and handles each message in arrival order. A connection
// that was accepted gets the login request; a successful login asks for every server's channel list
// and becomes the `ServerList`; channel lists fill it; a joined server opens the world connection.
// Channel lists go into the server list with this frame's commands, after the list itself, so one
// that arrives in the frame of the login is kept. A refusal, a login error, a lost connection, or a
// reply that cannot be answered ends the connection: a warning, a modal "Login error: …" box, and
// the connection, the server list and an automatic login removed, which brings the login form back.
// Other messages are logged and skipped. Main thread.

#include "engine/app/events.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/events/message_box_event.hpp"
#include "src/events/network_event.hpp"
#include "src/resources/login_resources.hpp"
#include "src/resources/server_connection.hpp"

namespace vosk_client {

inline constexpr const char* login_connection_log_target = "vosk_offline_client::systems::login_connection_system";

// The connection's channel is received from without marking the resource changed.
void login_connection_system(engine::Commands commands, engine::MaybeRead<Account> account,
                             engine::MaybeWrite<LoginConnection> login_connection,
                             engine::EventOut<NetworkEvent> network_events,
                             engine::EventOut<MessageBoxEvent> message_box_events);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::login_connection_system)
