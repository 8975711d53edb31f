#pragma once

// Resolves the sprites of every dialog that was stored or replaced: its asset events queue it, and
// once the UI resources have settled (`UiResources::loaded`) the whole queue is taken, in arrival
// order, each dialog still in the store gets `load_widget` on its widgets and its `loaded` flag is
// set. Dialogs removed while queued are skipped. The write is silent, so a resolved dialog is not
// queued again by its own resolution. Update, every state.

#include <vector>

#include "engine/app/events.hpp"
#include "engine/asset/asset_event.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/resources/ui_resources.hpp"

namespace vosk_client {

struct DialogsLoadState {
    std::vector<engine::Handle<Dialog>> pending; // weak handles; a dialog may be queued more than once
};

void load_dialog_sprites_system(engine::EventIn<engine::AssetEvent<Dialog>> events,
                                engine::Write<engine::Assets<Dialog>> dialogs,
                                engine::Persistent<DialogsLoadState> state,
                                engine::MaybeRead<UiResources> ui_resources);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::load_dialog_sprites_system)
