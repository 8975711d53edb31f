#pragma once

// Notices about a server entity: a level-up, or the start of its death. A plain event value.

#include <cstdint>
#include <optional>
#include <variant>

#include "engine/ecs/entity.hpp"

namespace vosk_client {

struct ClientEntityEvent {
    // The new level is known from a level update, not from the notice that another entity levelled up.
    struct LevelUp {
        engine::Entity entity;
        std::optional<std::uint32_t> level;
        friend bool operator==(const LevelUp&, const LevelUp&) = default;
    };
    struct Die {
        engine::Entity entity;
        friend bool operator==(const Die&, const Die&) = default;
    };
    std::variant<LevelUp, Die> value;
    friend bool operator==(const ClientEntityEvent&, const ClientEntityEvent&) = default;
};

} // namespace vosk_client
