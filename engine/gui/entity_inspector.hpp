#pragma once

// The entity-inspector widget: lists every component of one entity whose type is in the world's
// `TypeRegistry`, in registration order, each under a collapsing header, and edits their reflected
// fields in place (numbers, booleans, texts, vectors, quaternions, enums and nested reflected
// structs); other field types are shown by their type name. An edit marks the component changed.
// An entity that no longer exists is reported as such. Draws into the current ImGui window; main
// thread, between the GUI frame's start and its output.

#include "engine/ecs/entity.hpp"
#include "engine/ecs/world.hpp"

namespace engine {

void entity_inspector_ui(World& world, Entity entity);

} // namespace engine
