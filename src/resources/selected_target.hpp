#pragma once

// The player's selected target and the entity under the cursor this frame. Either may name an
// entity that has been despawned since; reach them through the world.

#include <optional>

#include "engine/ecs/entity.hpp"

namespace vosk_client {

struct SelectedTarget {
    std::optional<engine::Entity> selected_entity;
    std::optional<engine::Entity> hover_entity;
};

} // namespace vosk_client
