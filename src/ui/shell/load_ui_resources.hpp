#pragma once

// The systems that build the UI resource catalogue. `load_ui_resources` (Startup) starts every
// dialog, sprite-sheet image and cursor load without waiting, sets the GUI's look and queues
// `UiResources` with `loaded` false; `update_ui_resources` (Update, every frame) settles texture
// sizes, cursors and the skill-tree images until everything is in, then sets `loaded`.

#include <string_view>

#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/resources/vfs_resource.hpp"

namespace vosk_client {

// Reads a TSI sprite sheet and its optional name list (an empty `id_path` means none) and starts
// loading its textures; a reading error is passed up unchanged.
[[nodiscard]] vosk_core::Result<UiSpriteSheet> load_ui_spritesheet(const vosk_file_readers::VirtualFilesystem& vfs,
                                                                   const engine::AssetServer& asset_server,
                                                                   engine::GuiContext& gui, std::string_view tsi_path,
                                                                   std::string_view id_path);

void load_ui_resources(engine::Commands commands, engine::Read<VfsResource> vfs,
                       engine::Read<engine::AssetServer> asset_server, engine::Write<engine::GuiContext> gui,
                       engine::MaybeRead<UiRequestedCursor> requested_cursor);

void update_ui_resources(engine::MaybeWrite<UiResources> ui_resources,
                         engine::Read<engine::Assets<engine::Image>> images,
                         engine::Read<engine::Assets<ExeResourceCursor>> cursors,
                         engine::Read<engine::AssetServer> asset_server, engine::Write<engine::Assets<Dialog>> dialogs,
                         engine::Write<engine::GuiContext> gui);

// Sets the GUI's look for the whole client.
void apply_ui_style(engine::GuiContext& gui);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::load_ui_resources)
ENGINE_EXTERN_SYSTEM(vosk_client::update_ui_resources)
