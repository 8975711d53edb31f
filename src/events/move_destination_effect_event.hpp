#pragma once

// Shows the ground click marker at a world point (metres), or hides it. A plain event value.

#include <variant>

#include "engine/core/math.hpp"

namespace vosk_client {

struct MoveDestinationEffectEvent {
    struct Show {
        engine::Vec3 position{0.0f};
        friend bool operator==(const Show&, const Show&) = default;
    };
    struct Hide {
        friend bool operator==(Hide, Hide) = default;
    };
    std::variant<Show, Hide> value;
    friend bool operator==(const MoveDestinationEffectEvent&, const MoveDestinationEffectEvent&) = default;
};

} // namespace vosk_client
