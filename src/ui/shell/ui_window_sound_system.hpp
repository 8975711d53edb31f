#pragma once

// Plays a window's open or close sound when its flag in `UiStateWindows` changes: the SHOWSID of its
// dialog when the flag became set, the HIDESID when it became clear. A change is seen once, on the
// frame it is first noticed, even when the dialog has not loaded or the id is 0 (no sound then).
// Update, after `UiSystemSets::UiLast` and before `ui_sound_event_system`.

#include "engine/app/events.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/ui/shell/ui_state_windows.hpp"

namespace vosk_client {

// Last frame's flags, starting like the resource's own defaults.
struct UiStateWindowSound {
    UiStateWindows previous;
};

void ui_window_sound_system(engine::Persistent<UiStateWindowSound> state, engine::EventOut<UiSoundEvent> sounds,
                            engine::Read<UiStateWindows> windows, engine::MaybeRead<UiResources> ui_resources,
                            engine::Read<engine::Assets<Dialog>> dialogs);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_window_sound_system)
