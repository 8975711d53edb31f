#pragma once

// The drag in progress, shared by every slot window and `ui_drag_and_drop_system`.

#include <optional>

#include "src/ui/shell/drag_and_drop_id.hpp"
#include "vosk-game-common/src/item.hpp"

namespace vosk_client {

struct UiStateDragAndDrop {
    // The slot being dragged.
    std::optional<DragAndDropId> dragged_item;
    // A drag let go of over no slot that takes it, resolved in the next frame.
    std::optional<DragAndDropId> released;
    // What the dragged slot held when the drag began. The server may change the slot under the
    // drag; a drag whose slot no longer holds it is cancelled rather than acting on what came in.
    std::optional<vosk_game_common::Item> picked_up;
};

} // namespace vosk_client
