#pragma once

// Picks the window's cursor each frame: the text cursor or the game's normal cursor while the GUI
// holds the pointer, the camera-rotate cursor while the cursor is grabbed, else the kind the game
// asked for; a cursor not yet settled shows the system arrow. The window is written only when the
// choice differs from its current cursor. PostUpdate, after the GUI's output.

#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/window/window.hpp"
#include "src/resources/ui_resources.hpp"

namespace vosk_client {

// The cursor the rules above choose.
[[nodiscard]] engine::CursorIcon choose_ui_cursor(const UiResources* ui, UiCursorType requested, bool gui_has_pointer,
                                                  engine::GuiCursor gui_cursor, engine::CursorGrabMode grab_mode);

void ui_requested_cursor_apply_system(
    engine::Query<engine::Data<engine::Window&>, engine::With<engine::PrimaryWindow>> window,
    engine::MaybeRead<UiRequestedCursor> requested, engine::MaybeRead<UiResources> ui_resources,
    engine::Read<engine::GuiContext> gui);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_requested_cursor_apply_system)
