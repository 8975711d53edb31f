#pragma once

// The asset plugin: adopts a pre-inserted `AssetServer` (else one with no reader files: a
// `MemoryReader`), gives it the app's I/O pool and runs `apply_assets_system` in
// AssetSet::Apply (PreUpdate). `init_asset<T>` registers one asset type: its store, its events and
// the systems that move the store's queued events out (after Apply, and again in Last so that
// changes made during the frame are readable from the next frame's start).

#include <memory>
#include <utility>

#include "engine/app/app.hpp"
#include "engine/app/plugin.hpp"
#include "engine/asset/asset_event.hpp"
#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"

namespace engine {

enum class AssetSet { Apply };

struct AssetPlugin final : Plugin {
    void build(App& app) override;
};

// Finished loads into the stores, then dropped handles.
void apply_assets_system(World& world);

template <class T>
void asset_events_system(Write<Assets<T>> assets, EventOut<AssetEvent<T>> out) {
    for (AssetEvent<T>& event : assets->take_events()) {
        out.send(std::move(event));
    }
}

// Needs the asset plugin; a second call for the same type does nothing.
template <class T>
App& init_asset(App& app) {
    const AssetServer* server = app.world().resource<AssetServer>();
    if (server == nullptr) {
        app.fail(vosk_core::Error(fmt::format("init_asset<{}> needs the AssetPlugin", type_name<T>())));
        return app;
    }
    if (app.world().contains_resource<Assets<T>>()) {
        return app;
    }
    server->register_type<T>();
    app.insert_resource(Assets<T>(server->handles()));
    app.add_event<AssetEvent<T>>();
    app.add_systems(PreUpdate, system<&asset_events_system<T>>().in_set(AssetSet::Apply).after(&apply_assets_system));
    app.add_systems(Last, system<&asset_events_system<T>>());
    return app;
}

} // namespace engine
