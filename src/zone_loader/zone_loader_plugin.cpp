/*
 * Registers the resources, events, asset type and systems that zone changes need.
 */
#include "src/zone_loader/zone_loader_plugin.hpp"

#include "engine/app/app.hpp"
#include "engine/app/system_config.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "src/core/app_state.hpp"
#include "src/core/random_source.hpp"
#include "src/events/load_zone_event.hpp"
#include "src/events/zone_event.hpp"
#include "src/zone_loader/zone_loader_asset.hpp"
#include "src/zone_loader/zone_loader_system.hpp"

namespace vosk_client {

void ZoneLoaderPlugin::build(engine::App& app) {
    app.init_resource<RandomSource>();
    app.add_event<LoadZoneEvent>();
    app.add_event<ZoneEvent>();
    engine::init_asset<ZoneLoaderAsset>(app);
    app.add_systems(engine::Update, engine::system<&zone_loader_system>().in_set(GameStages::ZoneChange));
    // The zone loader system only queues its spawns and despawns as commands, so this later
    // schedule gives them a fixed point by which they have been applied.
    app.add_systems(engine::PostUpdate, engine::deferred_flush().in_set(GameStages::ZoneChangeFlush));
}

} // namespace vosk_client
