#pragma once

// The character-select screen (a subsystem plugin of the client assembly): the scene's enter
// and exit systems on the screen's state; the frame, picking, model and request systems in Update
// while on the screen, picking and requests after the windows (`UiSystemSets::Ui`) so that a click
// on a window never reaches the scene and a window's request applies in the same frame; the events
// they read and send. Main thread only.

#include "engine/app/plugin.hpp"

namespace vosk_client {

struct CharacterSelectPlugin final : engine::Plugin {
    void build(engine::App& app) override;
};

} // namespace vosk_client
