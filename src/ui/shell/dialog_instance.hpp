#pragma once

// A window's own copy of its dialog, so that it can hide, move or relabel widgets without touching
// the shared dialog or other windows. The copy is made once, at the first `get_mut` after the
// shared dialog is resolved, and never refreshed. Part of a window's state; main thread only.

#include <optional>
#include <string>
#include <utility>

#include "engine/asset/assets.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/ui/widgets/dialog.hpp"

namespace vosk_client {

struct DialogInstance {
    std::string file_name; // a name registered in `UiResources::dialog_files`, e.g. "DLGQUEST.XML"
    std::optional<Dialog> dialog;

    DialogInstance() = default;
    explicit DialogInstance(std::string name) : file_name(std::move(name)) {}

    // The window's copy, made now if the shared dialog is resolved; none while it is not (or never
    // will be: a file that failed to load, or a name that is not registered).
    [[nodiscard]] Dialog* get_mut(const engine::Assets<Dialog>& dialogs, const UiResources& ui);
};

} // namespace vosk_client
