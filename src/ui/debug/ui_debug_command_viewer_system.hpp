#pragma once

// The "Command Viewer" debug window: the local player's recent commands, one row each with how long
// it lasted, the current one last. It records only while its contents are built: a hidden window
// neither records nor counts time. UiSystemSets::UiDebug, every state.

#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "engine/app/time.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/command.hpp"
#include "src/ui/debug/ui_state_debug_windows.hpp"

namespace vosk_client {

struct UiStateDebugCommandViewer {
    // Earlier commands, oldest first, with how long each was seen; at most 21.
    std::deque<std::pair<Command, float>> history;
    std::optional<Command> current_command;
    float current_duration = 0.0f;

    // One frame of `dt` seconds with the player's command `command`.
    void track(const Command& command, float dt);
};

// "Walk to (5200, 5100)", "Cast skill 12 on 7 (Casting) (ActionReady)", ...
[[nodiscard]] std::string format_command(const Command& command);

void ui_debug_command_viewer_system(engine::Write<engine::GuiContext> gui, engine::Write<UiStateDebugWindows> windows,
                                    engine::Persistent<UiStateDebugCommandViewer> state,
                                    engine::Query<engine::Data<const Command&>, engine::With<PlayerCharacter>> players,
                                    engine::Read<engine::Time> time);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_debug_command_viewer_system)
