#pragma once

// A headless app with the UI resource catalogue's systems over an in-memory data tree that each
// test fills before the first update. The asset server reads the same tree and decodes images and
// the client executable as the client does.

#include <memory>
#include <vector>

#include "engine/asset/asset_plugin.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/render/image_loader.hpp"
#include "src/asset_io/vfs_asset_io.hpp"
#include "src/ui/shell/dialog_loader.hpp"
#include "src/ui/shell/exe_resource_loader.hpp"
#include "src/ui/shell/load_ui_resources.hpp"
#include "testing/app/test_app.hpp"
#include "testing/files/memory_device.hpp"

namespace vosk_client::testing {

struct UiTestApp : engine::TestApp {
    UiTestApp() {
        auto owned = std::make_unique<vosk_testing_files::MemoryDevice>();
        device = owned.get();
        std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
        devices.push_back(std::move(owned));
        auto vfs = std::make_shared<const vosk_file_readers::VirtualFilesystem>(std::move(devices));
        insert_resource(engine::AssetServer(std::make_shared<VfsAssetIo>(vfs)));
        const auto& server = *world().resource<engine::AssetServer>();
        server.add_loader(std::make_shared<engine::ImageLoader>());
        server.add_loader(std::make_shared<ExeResourceLoader>());
        server.add_loader(std::make_shared<DialogLoader>());
        insert_resource(VfsResource{std::move(vfs)});
        add_plugin(engine::AssetPlugin{});
        engine::init_asset<engine::Image>(*this);
        engine::init_asset<ExeResourceCursor>(*this);
        engine::init_asset<Dialog>(*this);
        init_resource<engine::GuiContext>();
        add_systems(engine::Startup, engine::system<&load_ui_resources>());
        add_systems(engine::Update, engine::system<&update_ui_resources>());
    }

    [[nodiscard]] const UiResources* ui() { return world().resource<UiResources>(); }

    vosk_testing_files::MemoryDevice* device = nullptr;
};

} // namespace vosk_client::testing
