#pragma once

// The post-start-up system every data version runs. Queues `SpecularTexture`, `ModelLoader` and
// `DamageDigitsSpawner` (in that order) and the client's one 3D camera, and replaces the GUI fonts
// at once (Hangul unless `GuiFontSettings` says otherwise). A `ModelLoader` that cannot read its files stops the app
// with "Failed to create model loader: …". Without `GameData` (a data version that installs no loader, "custom", and no
// loader supplied by the caller) it stops the app naming the configured data version. On a stop the queued commands are
// dropped. Texture and motion requests never stop start-up: a missing file only leaves its asset unloaded. Runs once,
// in PostStartup, on the main thread (GUI context).

#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/render/damage_digit_material.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/gui_font_settings.hpp"
#include "src/resources/vfs_resource.hpp"
#include "src/settings/config.hpp"

namespace vosk_client {

// The client's GUI fonts: the defaults, the GUI font under "Ubuntu-M" first in the family of that
// name, and with `hangul` the Hangul font behind the proportional and "Ubuntu-M" families (one
// shared atlas entry).
[[nodiscard]] engine::FontDefinitions gui_fonts(bool hangul = true);

engine::SystemResult load_common_game_data(engine::Commands commands, engine::Read<VfsResource> vfs,
                                           engine::MaybeRead<GameData> game_data,
                                           engine::Read<engine::AssetServer> asset_server,
                                           engine::Write<engine::Assets<DamageDigitMaterial>> damage_digit_materials,
                                           engine::Write<engine::GuiContext> gui, engine::MaybeRead<Config> config,
                                           engine::MaybeRead<GuiFontSettings> font_settings);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::load_common_game_data)
