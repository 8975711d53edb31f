#pragma once

// The start-up system of the "zarn" data edition. Builds every game database in start-up's fixed
// order, registers the zone loader with the asset server as soon as the zone list exists, and
// queues the `SoundCache` (one empty slot per sound-table row) and then `GameData`. The first step
// that fails returns its start-up message with the cause ("Failed to load zone list: …"), which
// stops the app with a failure status; the commands it queued are dropped, so nothing is inserted.
// Runs once, in Startup.

#include "engine/asset/asset_server.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/resources/vfs_resource.hpp"

namespace vosk_client {

engine::SystemResult load_game_data_zarn(engine::Commands commands, engine::Read<VfsResource> vfs,
                                         engine::Read<engine::AssetServer> asset_server);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::load_game_data_zarn)
