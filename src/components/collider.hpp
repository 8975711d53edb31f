#pragma once

// Links an entity to its collider child and marks how it collides. Plain values; either entity
// may have been despawned since.

#include "engine/ecs/entity.hpp"
#include "engine/ecs/reflect.hpp"

namespace vosk_client {

// On the owner: its collider entity.
struct ColliderEntity {
    engine::Entity entity;
};
ENGINE_REFLECT(ColliderEntity, entity)

// On the collider: the entity that owns it.
struct ColliderParent {
    engine::Entity entity;
};
ENGINE_REFLECT(ColliderParent, entity)

// Full collision against terrain and objects (the local player).
struct CollisionPlayer {};
ENGINE_REFLECT(CollisionPlayer)

// Kept on the terrain and object height only (other characters, NPCs, item drops).
struct CollisionHeightOnly {};
ENGINE_REFLECT(CollisionHeightOnly)

} // namespace vosk_client
