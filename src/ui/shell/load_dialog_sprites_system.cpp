/*
 * Keeps dialog asset events as a persistent queue of handles and works it off once the UI
 * resources are loaded, so a dialog that arrives early waits instead of being missed.
 */
#include "src/ui/shell/load_dialog_sprites_system.hpp"

#include <utility>

#include "src/ui/widgets/dialog.hpp"
#include "src/ui/widgets/load_widget.hpp"

namespace vosk_client {

void load_dialog_sprites_system(engine::EventIn<engine::AssetEvent<Dialog>> events,
                                engine::Write<engine::Assets<Dialog>> dialogs,
                                engine::Persistent<DialogsLoadState> state,
                                engine::MaybeRead<UiResources> ui_resources) {
    for (const engine::AssetEvent<Dialog>& event : events.read()) {
        if (event.kind != engine::AssetEventKind::Removed) {
            state->pending.push_back(event.handle.weak());
        }
    }
    // Events are read before this return, so the queue keeps growing over the frames in which the
    // resources are absent or unfinished.
    if (!ui_resources || !ui_resources.get().loaded) {
        return;
    }
    const UiResources& ui = ui_resources.get();
    // The exchange leaves the stored queue empty; a handle queued twice is resolved twice.
    for (const engine::Handle<Dialog>& handle : std::exchange(state->pending, {})) {
        if (Dialog* dialog = dialogs->get_mut_silent(handle)) {
            load_widget(dialog->widgets, ui);
            dialog->loaded = true;
        }
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::load_dialog_sprites_system)
