/*
 * Wraps the database build in an engine system, using the mid-build callback for what needs just
 * the zone list and sound table, and queues the finished `GameData` last.
 */
#include "src/startup/load_game_data_zarn.hpp"

#include <memory>
#include <utility>

#include "src/resources/sound_cache.hpp"
#include "src/startup/game_data_loader.hpp"
#include "src/zone_loader/zone_loader.hpp"

namespace vosk_client {

engine::SystemResult load_game_data_zarn(engine::Commands commands, engine::Read<VfsResource> vfs,
                                         engine::Read<engine::AssetServer> asset_server) {
    // The callback runs inside this call, so its by-reference captures stay valid. `add_loader`
    // acts on the asset server directly, while the `SoundCache` waits in the command queue.
    VOSK_TRY(GameData data, build_game_data_zarn(*vfs->vfs, [&](const GameData& so_far) {
                 asset_server->add_loader(std::make_shared<const ZoneLoader>(so_far.zone_list));
                 commands.insert_resource(SoundCache(so_far.sound_database->sounds.size()));
             }));
    commands.insert_resource(std::move(data));
    return {};
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::load_game_data_zarn)
