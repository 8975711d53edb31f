#pragma once

// The host value a conversation passes to its script functions (as user data): the NPC or event
// object that owns the conversation, when there is one. The entity may have been despawned since.

#include <optional>

#include "engine/ecs/entity.hpp"

namespace vosk_client {

struct LuaUserValueEntity {
    std::optional<engine::Entity> entity;
};

} // namespace vosk_client
