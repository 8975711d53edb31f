#pragma once

// A headless app with the two start-up data systems over an in-memory data tree (the small
// generated one, whose files a test may remove or replace before the first update). The asset
// server reads the same tree, through the client's asset reader, and decodes images as the
// client's does.

#include <memory>
#include <vector>

#include "engine/asset/asset_plugin.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/render/image_loader.hpp"
#include "src/asset_io/vfs_asset_io.hpp"
#include "src/motion_asset/zmo_asset.hpp"
#include "src/render/damage_digit_material.hpp"
#include "src/startup/load_common_game_data.hpp"
#include "src/startup/load_game_data_zarn.hpp"
#include "testing/app/test_app.hpp"
#include "testing/files/memory_device.hpp"
#include "testing/sample_data/sample_data.hpp"

namespace vosk_client::testing {

struct StartUpApp : engine::TestApp {
    // `zarn`: whether the app has the "zarn" loader; without it, like the data version "custom".
    explicit StartUpApp(bool zarn = true) {
        auto owned = std::make_unique<vosk_testing_files::MemoryDevice>();
        vosk_testing_sample_data::add_to_device(
            vosk_testing_sample_data::build_sample_data(vosk_testing_sample_data::SampleSize::Small), *owned);
        device = owned.get();
        std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
        devices.push_back(std::move(owned));
        auto vfs = std::make_shared<const vosk_file_readers::VirtualFilesystem>(std::move(devices));
        insert_resource(engine::AssetServer(std::make_shared<VfsAssetIo>(vfs)));
        world().resource<engine::AssetServer>()->add_loader(std::make_shared<engine::ImageLoader>());
        insert_resource(VfsResource{std::move(vfs)});
        add_plugin(engine::AssetPlugin{});
        engine::init_asset<engine::Image>(*this);
        engine::init_asset<ZmoAsset>(*this);
        engine::init_asset<DamageDigitMaterial>(*this);
        init_resource<engine::GuiContext>();
        insert_resource(GuiFontSettings{.hangul = false}); // the Hangul atlas has a test of its own
        if (zarn) {
            add_systems(engine::Startup, engine::system<&load_game_data_zarn>());
        }
        add_systems(engine::PostStartup, engine::system<&load_common_game_data>());
    }

    vosk_testing_files::MemoryDevice* device = nullptr;
};

} // namespace vosk_client::testing
