#pragma once

// Where the character-select screen's systems run (part of the client assembly): the scene's enter
// and exit systems on the screen's state; the frame, picking, model and request systems in Update
// while on the screen, picking and requests after the windows (`UiSystemSets::Ui`) so that a click
// on a window never reaches the scene and a window's request applies in the same frame. Main thread.

#include "engine/app/app.hpp"

namespace vosk_client {

void register_character_select_systems(engine::App& app);

} // namespace vosk_client
