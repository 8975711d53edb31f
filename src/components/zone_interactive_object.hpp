#pragma once

// What touching a warp gate or an event object does, and when the player last touched it (seconds
// on the application clock), so that repeated touches within a short time are ignored. Plain values.

#include <string>

#include "engine/ecs/reflect.hpp"
#include "vosk-data/src/ids.hpp"

namespace vosk_client {

struct WarpObject {
    vosk_data::WarpGateId warp_id;
    double last_collision = 0.0;
};
ENGINE_REFLECT(WarpObject, warp_id, last_collision)

struct EventObject {
    std::string quest_trigger_name;
    std::string script_function_name;
    double last_collision = 0.0;
};
ENGINE_REFLECT(EventObject, quest_trigger_name, script_function_name, last_collision)

// The root entity of a spawned zone.
struct Zone {
    vosk_data::ZoneId id;
};
ENGINE_REFLECT(Zone, id)

} // namespace vosk_client
