/*
 * Turns zone requests into spawned zones and reports back with zone events. A request finds or
 * creates its cache slot, indexed by zone id, and unless the zone is already shown it joins the
 * loading list. On later steps an entry waits for its asset, is spawned, then waits for the
 * spawned meshes before its event goes out and it leaves the list. The cache and the list persist
 * between runs, and a slot's root is set only while its zone counts as shown.
 */
#include "src/zone_loader/zone_loader_system.hpp"

#include <fmt/format.h>

#include "src/zone_loader/current_zone.hpp"
#include "src/zone_loader/zone_request.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client {

namespace {

spdlog::logger& log() {
    return vosk_core::logger("vosk_offline_client::zone_loader");
}

// The parameters of one run.
struct ZoneLoaderRun {
    // A slot is empty until its zone is first requested. After that it keeps the asset handle, and
    // has a root only between spawn and despawn.
    ZoneLoaderCache& cache;
    std::vector<LoadingZone>& loading;
    const engine::EventOut<ZoneEvent>& zone_events;
    SpawnZoneParams& spawn;
    const engine::Assets<ZoneLoaderAsset>& assets;
    DebugInspector& inspector;
};

// Tells the system's loop whether the entry stays in the loading list or is erased.
enum class Pending { Keep, Remove };

// The id of the cache slot holding `handle` (0 when none does).
std::size_t cached_zone_id(const ZoneLoaderCache& cache, const engine::Handle<ZoneLoaderAsset>& handle) {
    // A load that failed has no asset to read the id from, so the log message finds it through the
    // handle.
    for (std::size_t id = 0; id < cache.zones.size(); ++id) {
        if (cache.zones[id] && cache.zones[id]->handle == handle) {
            return id;
        }
    }
    return 0;
}

// A request that replaces the shown zones outdates every other zone still waiting for its asset:
// spawned later, such a zone would despawn the one asked for last and take its place. Entries of
// the requested zone itself (`kept`) stay.
void drop_superseded_loads(std::vector<LoadingZone>& loading, const engine::Handle<ZoneLoaderAsset>* kept) {
    // Spawned entries stay too, since they only wait to send their event.
    std::erase_if(loading,
                  [&](const LoadingZone& zone) { return !zone.spawned && (kept == nullptr || zone.handle != *kept); });
}

void handle_request(ZoneLoaderRun& run, const LoadZoneEvent& request) {
    const std::size_t slot_index = request.id.get();
    // The cache has one slot per zone list entry, so 100 entries admit ids up to 99. While it is
    // still empty, every request is turned away here.
    if (slot_index >= run.cache.zones.size()) {
        log().warn("Ignoring request for zone {}: it is beyond the zone list", slot_index);
        return;
    }
    std::optional<CachedZone>& slot = run.cache.zones[slot_index];
    if (request.despawn_other_zones) {
        // Without a slot the zone was never requested, so no waiting entry can belong to it and
        // all unspawned ones go.
        drop_superseded_loads(run.loading, slot ? &slot->handle : nullptr);
    }
    if (!slot) {
        slot = CachedZone{run.spawn.asset_server->load<ZoneLoaderAsset>(zone_request_path(request.id.get())),
                          std::nullopt};
    } else if (slot->root) {
        // Already shown: the event goes out at once and nothing is spawned again.
        run.zone_events.send(ZoneEvent{request.id});
        run.inspector.entity = slot->root;
        return;
    }
    // Also reached when the slot has a handle but no root, as after a despawn; the handle is
    // reused without a new load call.
    run.loading.push_back(LoadingZone{.handle = slot->handle,
                                      .spawn_handles = {},
                                      .frames = 0,
                                      .spawned = false,
                                      .despawn_other_zones = request.despawn_other_zones});
}

Pending poll_spawned(ZoneLoaderRun& run, LoadingZone& zone) {
    const engine::AssetServer& server = *run.spawn.asset_server;
    for (const engine::AnyHandle& handle : zone.spawn_handles) {
        const engine::LoadState state = server.load_state(handle.id());
        // Only these two states hold the entry back. A mesh that failed counts as settled, so it
        // cannot block the zone event.
        if (state == engine::LoadState::NotLoaded || state == engine::LoadState::Loading) {
            return Pending::Keep;
        }
    }
    const ZoneLoaderAsset* asset = run.assets.get(zone.handle);
    if (asset == nullptr) {
        return Pending::Keep;
    }
    // Counts only polls that find the handles settled: the first raises frames to 1 and keeps the
    // entry, the second reaches 2 and sends the event.
    if (++zone.frames < 2) {
        return Pending::Keep;
    }
    run.zone_events.send(ZoneEvent{asset->zone_id});
    return Pending::Remove;
}

void despawn_other_zones(ZoneLoaderRun& run) {
    for (std::optional<CachedZone>& slot : run.cache.zones) {
        if (slot && slot->root) {
            run.spawn.commands.entity(*slot->root).despawn_recursive();
            // The despawn is queued, but the root is cleared now, so the cache at once treats the
            // zone as not shown. The handle stays for a later request.
            slot->root.reset();
        }
    }
    run.spawn.commands.remove_resource<CurrentZone>();
}

Pending spawn_loaded(ZoneLoaderRun& run, LoadingZone& zone, const ZoneLoaderAsset& asset) {
    // Must run before the spawn: it clears every root in the cache and queues the removal of
    // CurrentZone, which would otherwise undo the insertion below.
    if (zone.despawn_other_zones) {
        despawn_other_zones(run);
    }
    auto spawned = spawn_zone(run.spawn, asset);
    if (!spawned) {
        log().error("Failed to spawn zone {}: {}", asset.zone_id.get(), spawned.error());
        // The event is sent after a failed spawn too, so it means the request is finished, not
        // that the zone is visible.
        run.zone_events.send(ZoneEvent{asset.zone_id});
        return Pending::Remove;
    }
    // From here on, a new request for this zone is answered straight from the cache.
    run.cache.zones[asset.zone_id.get()] = CachedZone{zone.handle, spawned->root};
    run.spawn.commands.insert_resource(CurrentZone{asset.zone_id, zone.handle});
    run.inspector.entity = spawned->root;
    zone.spawn_handles = std::move(spawned->mesh_handles);
    // With no meshes to wait for, the event skips the two-poll delay.
    if (zone.spawn_handles.empty()) {
        run.zone_events.send(ZoneEvent{asset.zone_id});
        return Pending::Remove;
    }
    zone.spawned = true;
    // Polled in the same run, so if the meshes are already settled this counts as the first of the
    // two polls.
    return poll_spawned(run, zone);
}

Pending poll_unspawned(ZoneLoaderRun& run, LoadingZone& zone) {
    const engine::AssetServer& server = *run.spawn.asset_server;
    switch (server.load_state(zone.handle)) {
    case engine::LoadState::NotLoaded:
    case engine::LoadState::Loading:
        return Pending::Keep;
    case engine::LoadState::Failed:
    case engine::LoadState::Unloaded: {
        const auto error = server.load_error(zone.handle.id());
        // An unloaded asset may carry no error, hence the fallback text.
        log().error("Failed to load zone {}: {}", cached_zone_id(run.cache, zone.handle),
                    error ? error->full_text() : std::string("the asset was unloaded"));
        return Pending::Remove;
    }
    case engine::LoadState::Loaded:
        break;
    }
    const ZoneLoaderAsset* asset = run.assets.get(zone.handle);
    // A loaded state without an asset in the store keeps the entry for another try on the next
    // run.
    return asset == nullptr ? Pending::Keep : spawn_loaded(run, zone, *asset);
}

} // namespace

void zone_loader_system(engine::Persistent<ZoneLoaderCache> cache,
                        engine::Persistent<std::vector<LoadingZone>> loading_zones,
                        engine::EventIn<LoadZoneEvent> load_zone_events, engine::EventOut<ZoneEvent> zone_events,
                        SpawnZoneParams spawn_zone_params, engine::Read<engine::Assets<ZoneLoaderAsset>> zone_assets,
                        engine::Write<DebugInspector> debug_inspector) {
    // The cache is sized once, on the first run that finds a zone list.
    if (cache->zones.empty() && spawn_zone_params.game_data->zone_list) {
        cache->zones.resize(spawn_zone_params.game_data->zone_list->zones.size());
    }
    ZoneLoaderRun run{*cache, *loading_zones, zone_events, spawn_zone_params, *zone_assets, *debug_inspector};
    // Requests come before polling, so a new entry gets its first poll in the same run.
    for (const LoadZoneEvent& request : load_zone_events.read()) {
        handle_request(run, request);
    }
    for (std::size_t i = 0; i < run.loading.size();) {
        // This reference points into the list, so the poll functions must not add or erase
        // entries; they return Remove and the loop erases. The index then stays put, because the
        // next entry has moved into its place.
        LoadingZone& zone = run.loading[i];
        const Pending next = zone.spawned ? poll_spawned(run, zone) : poll_unspawned(run, zone);
        if (next == Pending::Remove) {
            run.loading.erase(run.loading.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::zone_loader_system)
