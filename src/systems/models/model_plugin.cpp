/*
 * Wires the model subsystem into the app: shared resources and mesh loaders first, then the
 * systems. Characters, personal stores, NPCs and item drops each get a pair in Update, where the
 * collider system runs after the system that replaces the model, because the latter removes the
 * collider link that the former looks for. No order is set here between the pairs.
 */
#include "src/systems/models/model_plugin.hpp"
#include "src/core/random_source.hpp"

#include <memory>

#include "engine/app/app.hpp"
#include "engine/app/system_config.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/asset/asset_server.hpp"
#include "src/core/app_state.hpp"
#include "src/mesh_asset/zms_asset_loader.hpp"
#include "src/mesh_asset/zms_material_num_faces.hpp"
#include "src/mesh_asset/zms_no_skin_asset_loader.hpp"
#include "src/systems/models/character_model_add_collider_system.hpp"
#include "src/systems/models/character_model_blink_system.hpp"
#include "src/systems/models/character_model_system.hpp"
#include "src/systems/models/item_drop_model_system.hpp"
#include "src/systems/models/npc_model_add_collider_system.hpp"
#include "src/systems/models/npc_model_system.hpp"
#include "src/systems/models/personal_store_model_system.hpp"
#include "src/systems/models/vehicle_model_system.hpp"

namespace vosk_client {

void ModelPlugin::build(engine::App& app) {
    // Both the blink system and ModelSpawnParams ask for this resource with write access.
    app.init_resource<RandomSource>();
    // Gives the blink system the asset store it reads its face counts from.
    engine::init_asset<ZmsMaterialNumFaces>(app);
    // The asset server has to be in the world before this plugin is built; otherwise the two
    // loaders are left out while the systems below are still added.
    if (const auto* server = app.world().resource<engine::AssetServer>()) {
        server->add_loader(std::make_shared<ZmsAssetLoader>());
        server->add_loader(std::make_shared<ZmsNoSkinAssetLoader>());
    }
    using engine::system;
    app.add_systems(engine::Update, system<&character_model_update_system>());
    app.add_systems(engine::Update,
                    system<&character_model_add_collider_system>().after(&character_model_update_system));
    app.add_systems(engine::Update, system<&personal_store_model_system>());
    app.add_systems(engine::Update,
                    system<&personal_store_model_add_collider_system>().after(&personal_store_model_system));
    app.add_systems(engine::Update, system<&npc_model_update_system>());
    app.add_systems(engine::Update, system<&npc_model_add_collider_system>().after(&npc_model_update_system));
    app.add_systems(engine::Update, system<&item_drop_model_system>());
    app.add_systems(engine::Update, system<&item_drop_model_add_collider_system>().after(&item_drop_model_system));
    // Works on the CharacterBlinkTimer that character_model_update_system inserts along with a new
    // model.
    app.add_systems(engine::PostUpdate, system<&character_model_blink_system>());
    app.add_systems(engine::PostUpdate, system<&vehicle_model_system>().in_set(GameStages::AfterUpdate));
}

} // namespace vosk_client
