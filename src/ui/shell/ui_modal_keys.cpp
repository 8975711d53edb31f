#include "src/ui/shell/ui_modal_keys.hpp"

namespace vosk_client {

void ui_modal_keys_system(engine::Write<engine::GuiContext> gui, engine::Write<UiModalKeys> keys) {
    // The layer shown in the last frame is what the player saw when pressing the key.
    const bool modal_up = keys->modal_shown;
    *keys = UiModalKeys{};
    if (!modal_up || !gui->in_frame()) {
        return;
    }
    keys->enter = gui->take_key_presses(engine::GuiKey::Enter);
    keys->escape = gui->take_key_presses(engine::GuiKey::Escape);
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_modal_keys_system)
