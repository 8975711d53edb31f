#pragma once

// The in-game windows and the two modal dialogs: the `UiStateWindows` flags (kept when present)
// and every window system in its set and state. Each window adds one line to `build`:
//   app.add_systems(engine::Update, engine::system<&ui_party_system>().in_set(UiSystemSets::Ui)
//                                       .run_if(engine::in_state(AppState::Game)));
// with `.after(&…)` where its window must follow another. Added by the client assembly in every
// mode.

#include "engine/app/app.hpp"
#include "engine/app/plugin.hpp"

namespace vosk_client {

struct UiWindowsPlugin final : engine::Plugin {
    void build(engine::App& app) override;
};

} // namespace vosk_client
