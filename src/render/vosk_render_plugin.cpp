#include "src/render/vosk_render_plugin.hpp"

#include "engine/app/app.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "src/render/damage_digit_material.hpp"
#include "src/render/object_material.hpp"
#include "src/render/sky_material.hpp"
#include "src/render/terrain_material.hpp"
#include "src/render/water_material.hpp"
#include "src/render/zone_lighting.hpp"

namespace vosk_client {

void VoskRenderPlugin::build(engine::App& app) {
    // The mesh-material plugins run without the optional depth/normal prepass.
    app.add_plugin(ZoneLightingPlugin{});
    app.add_plugin(TerrainMaterialPlugin{});
    app.add_plugin(ObjectMaterialPlugin{});
    app.add_plugin(WaterMaterialPlugin{});
    engine::init_asset<DamageDigitMaterial>(app);
    app.add_plugin(SkyMaterialPlugin{});
}

} // namespace vosk_client
