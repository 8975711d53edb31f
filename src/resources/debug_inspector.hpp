#pragma once

// The entity inspector's picking switch and the entity it shows. `entity` may name an entity that
// no longer exists.

#include <optional>

#include "engine/ecs/entity.hpp"

namespace vosk_client {

struct DebugInspector {
    bool enable = false;
    std::optional<engine::Entity> entity;
};

} // namespace vosk_client
