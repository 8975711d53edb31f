#pragma once

#include "engine/ecs/entity.hpp"

namespace engine {

// The new logical size.
struct WindowResized {
    Entity window;
    float width = 0.0f;
    float height = 0.0f;
};

struct WindowFocused {
    Entity window;
    bool focused = false;
};

// The user asked to close the window (the close button, or the process was asked to quit).
struct WindowCloseRequested {
    Entity window;
};

} // namespace engine
