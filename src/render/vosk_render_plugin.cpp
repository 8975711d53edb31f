#include "src/render/vosk_render_plugin.hpp"

#include "engine/asset/asset_plugin.hpp"
#include "src/render/damage_digit_material.hpp"
#include "src/render/sky_material.hpp"
#include "src/render/terrain_material.hpp"
#include "src/render/water_material.hpp"

namespace vosk_client {

void VoskRenderPlugin::build(engine::App& app) {
    engine::init_asset<DamageDigitMaterial>(app);
    engine::init_asset<TerrainMaterial>(app);
    engine::init_asset<WaterMaterial>(app);
    engine::init_asset<SkyMaterial>(app);
}

} // namespace vosk_client
