#pragma once

// The login screen (a subsystem plugin of the client assembly): the login and world connection
// systems in the pre-update stage of every frame; the login screen's enter and exit systems on its
// state; `login_system` and `login_event_system` in Update while on the login screen, with the login
// form and the server list between them in `UiSystemSets::Ui`; `auto_login_system` in Update in
// every state; the events they read and send. The windows register here rather than in
// `UiWindowsPlugin` because they are ordered against the login systems. Main thread only.

#include "engine/app/plugin.hpp"

namespace vosk_client {

struct LoginPlugin final : engine::Plugin {
    void build(engine::App& app) override;
};

} // namespace vosk_client
