/*
 * Hands back the held copy first, so lookups end once one attempt has succeeded; a failed attempt
 * stores nothing, and the next call tries again.
 */
#include "src/ui/shell/dialog_instance.hpp"

namespace vosk_client {

Dialog* DialogInstance::get_mut(const engine::Assets<Dialog>& dialogs, const UiResources& ui) {
    if (dialog) {
        return &*dialog;
    }
    const auto registered = ui.dialog_files.find(file_name);
    if (registered == ui.dialog_files.end()) {
        return nullptr;
    }
    const Dialog* shared = dialogs.get(registered->second);
    if (shared == nullptr || !shared->loaded) {
        return nullptr;
    }
    return &dialog.emplace(*shared);
}

} // namespace vosk_client
