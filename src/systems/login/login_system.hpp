#pragma once

// The login screen's steps, each frame while the application is on the login screen.
// - `login_system`: returns the screen to `Input` whenever no login connection exists (a refused,
//   lost or closed connection brings the form back), moves on to the server list once it has
//   arrived, and shows the "Connecting..." status window while the client waits.
// - `login_event_system`: a login from the form (only in `Input`) stores the account, drops the
//   server list of an earlier session and asks for the login connection; a server choice is
//   remembered, sent on the login connection and waits for the world server.
// `login_system` runs first: the connection a login asks for exists only from the next frame, and
// the other order would send every fresh login straight back to the form. Main thread.

#include <cstdint>
#include <string_view>

#include "engine/app/events.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/events/login_event.hpp"
#include "src/events/network_event.hpp"
#include "src/resources/login_resources.hpp"
#include "src/resources/server_configuration.hpp"
#include "src/resources/server_connection.hpp"

namespace vosk_client {

inline constexpr std::uint16_t default_login_port = 29000;

// The configured port text as a port: decimal digits with an optional leading '+', at most 65535;
// any other text gives 29000.
[[nodiscard]] std::uint16_t login_port(std::string_view text) noexcept;

void login_system(engine::MaybeWrite<engine::GuiContext> gui, engine::MaybeRead<LoginConnection> login_connection,
                  engine::MaybeWrite<LoginState> login_state, engine::MaybeRead<ServerList> server_list);

void login_event_system(engine::Commands commands, engine::MaybeWrite<LoginState> login_state,
                        engine::EventIn<LoginEvent> login_events, engine::MaybeRead<LoginConnection> login_connection,
                        engine::Read<ServerConfiguration> server_configuration,
                        engine::MaybeWrite<ServerList> server_list, engine::EventOut<NetworkEvent> network_events);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::login_system)
ENGINE_EXTERN_SYSTEM(vosk_client::login_event_system)
