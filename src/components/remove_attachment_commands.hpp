#pragma once

// Queued removal of an entity's name tag or collider together with the link to it. The work runs
// when the command buffer is applied; an entity that is gone by then is left alone.

#include "engine/ecs/commands.hpp"

namespace vosk_client {

// Removes `NameTagEntity` and despawns the name tag with all its descendants; an entity without a
// name tag is left unchanged.
void remove_and_despawn_name_tag(engine::EntityCommands& commands);

// Removes `ColliderEntity` and despawns the collider entity alone (not its descendants); a
// collider that no longer exists only logs the framework's despawn warning.
void remove_and_despawn_collider(engine::EntityCommands& commands);

} // namespace vosk_client
