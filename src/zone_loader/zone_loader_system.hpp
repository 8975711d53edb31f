#pragma once

// The one place where zones are requested, spawned, despawned and announced. A `LoadZoneEvent`
// loads the zone's asset the first time (the handle stays cached for the whole run), spawns it
// once loaded (first despawning every other spawned zone when asked), publishes it as
// `CurrentZone`, and sends `ZoneEvent` once every object mesh the spawn requested has left the
// loading states, at the earliest one run after the spawn. A zone that is spawned answers a request
// at once. A request that despawns the other zones drops the pending loads of other zones not yet
// spawned, so the zone asked for last is the one that stays. A failed load or spawn is logged with
// the zone id and its cause; a failed load sends no `ZoneEvent`, a failed spawn still does. A
// request for an id beyond the zone list is dropped with a warning. Runs on the main thread; entity
// changes go through deferred commands.

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/app/events.hpp"
#include "engine/asset/assets.hpp"
#include "engine/asset/handle.hpp"
#include "engine/ecs/entity.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/events/load_zone_event.hpp"
#include "src/events/zone_event.hpp"
#include "src/resources/debug_inspector.hpp"
#include "src/zone_loader/spawn_zone.hpp"
#include "src/zone_loader/zone_loader_asset.hpp"

namespace vosk_client {

struct CachedZone {
    engine::Handle<ZoneLoaderAsset> handle;
    // The zone's root entity while it is spawned.
    std::optional<engine::Entity> root;
};

// One slot per zone id (slot i is zone i), filled up to the zone list's length on the first run.
struct ZoneLoaderCache {
    std::vector<std::optional<CachedZone>> zones;
};

// A request waiting for its asset, or a spawned zone waiting for its meshes.
struct LoadingZone {
    engine::Handle<ZoneLoaderAsset> handle;
    std::vector<engine::AnyHandle> spawn_handles;
    // Passes in which every spawn handle had finished loading.
    std::size_t frames = 0;
    bool spawned = false;
    bool despawn_other_zones = false;
};

void zone_loader_system(engine::Persistent<ZoneLoaderCache> cache,
                        engine::Persistent<std::vector<LoadingZone>> loading_zones,
                        engine::EventIn<LoadZoneEvent> load_zone_events, engine::EventOut<ZoneEvent> zone_events,
                        SpawnZoneParams spawn_zone_params, engine::Read<engine::Assets<ZoneLoaderAsset>> zone_assets,
                        engine::Write<DebugInspector> debug_inspector);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::zone_loader_system)
