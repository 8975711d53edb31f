/*
 * Queues the shared render resources and the camera once the game data is in place, then hands the
 * GUI its fonts. Control runs straight down `load_common_game_data`, which leaves with an error
 * when either the `GameData` resource or the model loader is lacking. Both checks come before the
 * camera is queued and the fonts are set, so a stop leaves the GUI context as it was.
 */
#include "src/startup/load_common_game_data.hpp"

#include <array>
#include <tuple>
#include <utility>

#include <fmt/format.h>

#include "engine/gui/fonts.hpp"
#include "engine/render/camera_3d.hpp"
#include "src/model_loader/model_loader.hpp"
#include "src/resources/specular_texture.hpp"
#include "src/systems/combat/damage_digits_spawner.hpp"

namespace vosk_client {

namespace {

constexpr const char* specular_path = "ETC/SPECULAR_SPHEREMAP.DDS";
constexpr const char* trail_path = "3DDATA/EFFECT/TRAIL.DDS";
constexpr const char* gui_font_key = "Ubuntu-M";

// The client's one 3D camera: the engine's standard 3D camera at its defaults (HDR off) with the
// bloom settings at theirs (intensity 0.15).
void spawn_camera(engine::Commands& commands) {
    // `components()` gives a tuple; `std::apply` unpacks it so that the bundle's parts and the
    // bloom settings go into one `spawn` call and land on the same entity.
    std::apply([&](auto&&... components) { commands.spawn(std::move(components)..., engine::BloomSettings{}); },
               engine::Camera3dBundle{}.components());
}

} // namespace

// The font's own file is not packaged for us, so the embedded sans face stands in under its key;
// the game's texts are Korean, hence Hangul.
engine::FontDefinitions gui_fonts(bool hangul) {
    engine::FontDefinitions fonts = engine::FontDefinitions::defaults();
    fonts.font_data.insert_or_assign(gui_font_key,
                                     engine::FontData::from_static(engine::embedded_font(engine::EmbeddedFont::Sans)));
    // `operator[]` creates the family when the defaults have none of that name. Inserting at the
    // front makes this face the first choice and keeps whatever was listed as fallback behind it.
    auto& family = fonts.families[engine::FontFamily::named(gui_font_key)];
    family.insert(family.begin(), gui_font_key);
    if (hangul) {
        // Comes after the insertion above, so the named family already holds its own face when the
        // Hangul font joins it.
        const std::array text_families{engine::FontFamily::proportional(), engine::FontFamily::named(gui_font_key)};
        (void)fonts.add_hangul(text_families);
    }
    return fonts;
}

engine::SystemResult load_common_game_data(engine::Commands commands, engine::Read<VfsResource> vfs,
                                           engine::MaybeRead<GameData> game_data,
                                           engine::Read<engine::AssetServer> asset_server,
                                           engine::Write<engine::Assets<DamageDigitMaterial>> damage_digit_materials,
                                           engine::Write<engine::GuiContext> gui, engine::MaybeRead<Config> config,
                                           engine::MaybeRead<GuiFontSettings> font_settings) {
    if (!game_data) {
        // `Config` is optional too, so the message must not read it unchecked.
        return std::unexpected(vosk_core::Error(fmt::format("No game data was loaded for game data version {}",
                                                            config ? config->game.data_version : "(unknown)")));
    }
    commands.insert_resource(SpecularTexture{asset_server->load<engine::Image>(specular_path)});

    // The model loader takes over the handles it is given, so the specular path is requested again
    // here; the first handle already went into the queued `SpecularTexture`.
    auto trail_texture = asset_server->load<engine::Image>(trail_path);
    auto specular_texture = asset_server->load<engine::Image>(specular_path);
    auto model_loader = ModelLoader::create(vfs->vfs, game_data->character_motion_list, game_data->effect_database,
                                            game_data->item_database, game_data->npc_database, std::move(trail_texture),
                                            std::move(specular_texture));
    if (!model_loader) {
        return std::unexpected(std::move(model_loader).error().context("Failed to create model loader"));
    }
    commands.insert_resource(std::move(*model_loader));

    spawn_camera(commands);

    commands.insert_resource(DamageDigitsSpawner::load(*asset_server, *damage_digit_materials));

    gui->set_fonts(gui_fonts(!font_settings || font_settings->hangul));
    return {};
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::load_common_game_data)
