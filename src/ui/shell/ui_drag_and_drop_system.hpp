#pragma once

// The drag in progress, shared by every slot window, and the system that resolves a drag released
// outside every window. A slot that accepts a drag takes it out of `dragged_item` in the release
// frame; a drag still there after a release is held back one frame and then, when the pointer is
// over the 3D view, becomes a drop, unequip, hotbar-clear or store-list request. Over a window it
// is simply discarded. A drag under way when the window loses the focus is cancelled: the buttons
// let go then were not released by the player (a slot cancels its own drag when its content
// changes). PostUpdate, before the GUI frame ends (the windows draw in Update).

#include <optional>

#include "engine/app/events.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/window/window_events.hpp"
#include "src/events/npc_store_event.hpp"
#include "src/events/player_command_event.hpp"
#include "src/ui/shell/drag_and_drop_state.hpp"

namespace vosk_client {

// One frame of the system, on plain references (for the system and its tests).
void resolve_released_drag(const engine::GuiContext& gui, UiStateDragAndDrop& state,
                           engine::EventOut<PlayerCommandEvent>& player_commands,
                           engine::EventOut<NpcStoreEvent>& npc_store_events);

void ui_drag_and_drop_system(engine::Write<engine::GuiContext> gui, engine::Write<UiStateDragAndDrop> state,
                             engine::EventOut<PlayerCommandEvent> player_commands,
                             engine::EventOut<NpcStoreEvent> npc_store_events,
                             engine::EventIn<engine::WindowFocused> focus_changes);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_drag_and_drop_system)
