#pragma once

// A small window in the middle of the screen, neither movable nor collapsible, holding one line
// that tells the player what the client waits for. Main thread; nothing outside a GUI frame.

#include "engine/gui/gui_context.hpp"

namespace vosk_client {

void show_status_window(engine::GuiContext& gui, const char* title, const char* label);

} // namespace vosk_client
