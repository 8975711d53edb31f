/*
 * Sets up asset loading for an app, filling in task pools and a server only where the app has none
 * yet.
 */
#include "engine/asset/asset_plugin.hpp"

#include "engine/app/task_pool_plugin.hpp"
#include "engine/asset/memory_reader.hpp"

namespace engine {

void AssetPlugin::build(App& app) {
    if (!app.world().contains_resource<TaskPools>()) {
        app.add_plugin(TaskPoolPlugin{});
    }
    if (!app.world().contains_resource<AssetServer>()) {
        app.insert_resource(AssetServer(std::make_shared<MemoryReader>()));
    }
    // The pools must exist by now, which the first check ensures.
    app.world().resource<AssetServer>()->set_io_pool(app.world().resource<TaskPools>()->io);
    app.add_systems(PreUpdate, system<&apply_assets_system>().in_set(AssetSet::Apply));
}

void apply_assets_system(World& world) {
    // Works on a copy, so no reference into the world is held while apply changes it.
    const AssetServer server = *world.resource<AssetServer>();
    server.apply(world);
}

} // namespace engine
