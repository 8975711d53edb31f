#pragma once

// The exit window ("DLGSYSTEM.XML") while `exit_open` is set, wherever the GUI places it: button 10
// quits, 12 goes back to character selection, 11 and 13 only close it. With a game connection the
// client first asks the server to end the session (logout, or return to character selection) and
// shows "Disconnecting..." until the connection is gone; a quit then ends the program. A server
// that does not answer a logout within `vosk_core::limits::exit_logout_wait` does not keep the
// player waiting: the program ends anyway. Update, after `UiSystemSets::UiLast`, in every state.

#include <optional>

#include "engine/app/events.hpp"
#include "engine/app/time.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/resources/server_connection.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/ui/shell/ui_state_windows.hpp"
#include "src/ui/shell/ui_window.hpp"

namespace vosk_client {

struct ExitState {
    bool exit_pending = false;
    bool character_select_pending = false;
    // When the first logout of this quit was sent (seconds of `Time::elapsed`).
    std::optional<double> logout_sent_at;
    DialogWindow window = exit_window();

    [[nodiscard]] static DialogWindow exit_window();
};

void ui_exit_system(engine::Persistent<ExitState> state, engine::Write<engine::GuiContext> gui,
                    engine::Write<UiStateWindows> windows, engine::EventOut<UiSoundEvent> sounds,
                    engine::EventOut<engine::ExitEvent> exits, engine::MaybeRead<UiResources> ui,
                    engine::Read<engine::Assets<Dialog>> dialogs, engine::MaybeWrite<GameConnection> game_connection,
                    engine::Read<engine::Time> time);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_exit_system)
