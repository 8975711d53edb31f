#pragma once

// The login form ("DLGLOGIN.XML"), shown only while the login screen waits for input: the user
// name (edit box 2), the password (edit box 3, always masked), "remember the user name" (check
// box 10), login (button 4 or Enter) and exit (button 5). Empty fields never reach the network:
// the keyboard focus moves to the first empty one instead (a focus request holds until its box
// has the keyboard). A login sends `LoginEvent::Login`;
// unless auto-login is configured it first stores the user name to remember (or the empty text)
// in the settings and saves them when it changed. The password is kept only in this window's
// state for the run: never logged, never written to the settings. The fields keep their text
// between visits; the preset user name and password are copied in once. Stands with its top-right
// corner 100 points from the screen's top and right edges. Update, `UiSystemSets::Ui`, on the
// login screen.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/app/events.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/events/login_event.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/resources/login_resources.hpp"
#include "src/resources/server_configuration.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/settings/config.hpp"
#include "src/settings/config_saver.hpp"
#include "src/ui/shell/ui_window.hpp"

namespace vosk_client {

struct UiStateLogin {
    std::string username;
    std::string password;
    bool remember_username = false;
    bool focus_requested = false;
    bool initialised = false;
    std::optional<std::int32_t> focus_next; // the edit box that takes the focus in the next frame
    DialogWindow window = login_window();

    [[nodiscard]] static DialogWindow login_window();
};

void ui_login_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateLogin> state,
                     engine::EventOut<UiSoundEvent> sounds, engine::Read<engine::Assets<Dialog>> dialogs,
                     engine::MaybeRead<LoginState> login_state, engine::Read<ServerConfiguration> server,
                     engine::MaybeWrite<Config> config, engine::MaybeRead<UiResources> ui,
                     engine::EventOut<engine::ExitEvent> exit_events, engine::EventOut<LoginEvent> login_events,
                     engine::MaybeRead<ConfigSaver> config_saver);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_login_system)
