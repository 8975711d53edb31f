#pragma once

// The "Dialog List" window: the loaded dialog layouts by asset path, narrowed by a path filter;
// "View" shows the chosen layout alone in the middle of the screen, with nothing bound to its
// widgets, while the list window stays open. UiSystemSets::UiDebug, every state.

#include <string>
#include <utility>
#include <vector>

#include "engine/asset/assets.hpp"
#include "engine/asset/handle.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/ui/debug/ui_state_debug_windows.hpp"
#include "src/ui/widgets/dialog.hpp"

namespace vosk_client {

struct UiStateDebugDialogs {
    engine::Handle<Dialog> viewed_dialog; // weak; the empty handle until a dialog is chosen
    std::string path_filter;
    std::vector<std::pair<std::string, engine::AssetId>> dialogs;
};

// The loaded dialogs that have a path, named by their file path (without a sub-asset label), kept
// when the filter accepts the name and sorted by the names' bytes (stable).
[[nodiscard]] std::vector<std::pair<std::string, engine::AssetId>>
debug_dialog_entries(const engine::Assets<Dialog>& dialogs, std::string_view filter);

void ui_debug_dialog_list_system(engine::Write<engine::GuiContext> gui, engine::Write<UiStateDebugWindows> windows,
                                 engine::Persistent<UiStateDebugDialogs> state,
                                 engine::Read<engine::Assets<Dialog>> dialogs);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_debug_dialog_list_system)
