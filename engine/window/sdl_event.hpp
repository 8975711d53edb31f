#pragma once

// Translation of SDL events into raw events (raw_event.hpp). Pure: no SDL call, so tests feed it
// built events. Window coordinates are converted to physical pixels with the window's platform
// scale factor.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/ecs/entity.hpp"
#include "engine/input/raw_event.hpp"

union SDL_Event;

namespace engine {

struct SdlWindowRef {
    Entity entity;
    float scale_factor = 1.0f;
};

// Finds the window of an SDL window id.
using SdlWindowLookup = std::function<std::optional<SdlWindowRef>(std::uint32_t sdl_window_id)>;

// Appends the raw events of `event` to `out` (none for events we do not use). SDL_QUIT becomes a
// close request of `primary`.
void translate_sdl_event(const SDL_Event& event, const SdlWindowLookup& lookup, Entity primary,
                         std::vector<RawEvent>& out);

} // namespace engine
