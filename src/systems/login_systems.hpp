#pragma once

// Where the login screen's systems run (part of the client assembly): the login and world
// connection systems in the pre-update stage of every frame; the login screen's enter and exit
// systems on its state; `login_system` and `login_event_system` in Update while on the login
// screen (the login windows come between them; without them, registration order keeps the first
// before the second); `auto_login_system` in Update in every state. The login screen's windows
// register with the other windows (`UiWindowsPlugin`). Main thread only.

#include "engine/app/app.hpp"

namespace vosk_client {

void register_login_systems(engine::App& app);

} // namespace vosk_client
