#pragma once

// What a scene query may hit. The default filter hits every collider.

#include <functional>
#include <optional>

#include "engine/ecs/entity.hpp"
#include "engine/physics/components.hpp"

namespace engine {

struct QueryFilter {
    std::optional<CollisionGroups> groups;
    std::optional<Entity> exclude_collider;
    std::optional<Entity> exclude_rigid_body;
    // Called with the collider's entity; false skips it.
    std::function<bool(Entity)> predicate;
};

} // namespace engine
