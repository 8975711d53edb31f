#pragma once

// Enter and Escape belong to the modal dialog on the screen, not to the windows behind it. A modal
// dialog marks itself up when it shows the modal layer (`show_modal_layer`); in the next frame,
// before any window draws, `ui_modal_keys_system` takes every press of the two keys out of the
// GUI's input, so that no window behind the dialog sees them (the login form, the server list, the
// chat line, a shortcut, a text field that has the keyboard), and keeps them here for the dialog.
// Update, before the UI sets, every state.

#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"

namespace vosk_client {

struct UiModalKeys {
    bool modal_shown = false; // a modal layer was shown in this frame
    // Pressed in this frame while a modal dialog was up, for that dialog.
    bool enter = false;
    bool escape = false;
};

void ui_modal_keys_system(engine::Write<engine::GuiContext> gui, engine::Write<UiModalKeys> keys);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_modal_keys_system)
