#pragma once

// The "Entity Inspector" window (an exclusive system): shown
// while `object_inspector_open` is set, also with the debug menu hidden; buttons choose the camera,
// the player or the sun, a check box switches picking, and the entity-inspector widget lists and
// edits the chosen entity's components. UiSystemSets::UiDebug, every state.

#include "engine/ecs/system.hpp"
#include "engine/ecs/world.hpp"

namespace vosk_client {

void ui_debug_entity_inspector_system(engine::World& world);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_debug_entity_inspector_system)
