/*
 * Gathers the client's rendering features into a single plugin, so that an application adds this
 * one and gets zone lighting, the mesh materials, particles, damage digits, trails and the world
 * UI together.
 */
#include "src/render/vosk_render_plugin.hpp"

#include "engine/app/app.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "src/render/damage_digit_render.hpp"
#include "src/render/effect_mesh_material.hpp"
#include "src/render/object_material.hpp"
#include "src/render/particle_render.hpp"
#include "src/render/sky_material.hpp"
#include "src/render/terrain_material.hpp"
#include "src/render/trail_effect.hpp"
#include "src/render/water_material.hpp"
#include "src/render/world_ui.hpp"
#include "src/render/zone_lighting.hpp"

namespace vosk_client {

void VoskRenderPlugin::build(engine::App& app) {
    // The mesh-material plugins run without the optional depth/normal prepass.
    app.add_plugin(ZoneLightingPlugin{});
    app.add_plugin(TerrainMaterialPlugin{});
    app.add_plugin(EffectMeshMaterialPlugin{});
    app.add_plugin(ObjectMaterialPlugin{});
    app.add_plugin(WaterMaterialPlugin{});
    app.add_plugin(ParticleMaterialPlugin{});
    app.add_plugin(ParticleRenderPlugin{});
    app.add_plugin(DamageDigitMaterialPlugin{});
    app.add_plugin(DamageDigitRenderPlugin{});
    // The position in this list does not make the sky draw first; its large depth bias does that
    // among the opaque items.
    app.add_plugin(SkyMaterialPlugin{});
    app.add_plugin(TrailEffectRenderPlugin{});
    app.add_plugin(WorldUiRenderPlugin{});
}

} // namespace vosk_client
