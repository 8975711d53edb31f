#pragma once

// A request to load a zone. Readers: the zone loader (loads and spawns it) and the name tags.

#include "vosk-data/src/ids.hpp"

namespace vosk_client {

struct LoadZoneEvent {
    vosk_data::ZoneId id;
    // Despawn every other spawned zone once this one is spawned.
    bool despawn_other_zones = false;
};

} // namespace vosk_client
