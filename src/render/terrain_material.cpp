/*
 * Prepares and draws terrain blocks from one lightmap and an array of tile textures. The
 * material's prepare step turns the texture list into two bindings, and the pipeline's draw adds
 * the zone lighting in the main pass. Vertices pick their tiles by list index, so the array keeps
 * the list's numbering. An extract hook registers the shader module as soon as a device exists.
 */
#include "src/render/terrain_material.hpp"

#include <algorithm>

#include "engine/render/draw_context.hpp"
#include "engine/render/render_plugin.hpp"
#include "src/mesh_asset/zms_asset_loader.hpp"
#include "src/render/material_common.hpp"
#include "src/render/shader_modules.hpp"
#include "src/render/shaders/terrain_material_glsl.hpp"
#include "src/render/zone_lighting.hpp"

namespace vosk_client {

namespace {

namespace attr = engine::mesh_attribute;

class TerrainMaterialPipeline final : public engine::MaterialPipeline {
public:
    vosk_core::Result<engine::SpecializedPipeline> specialize(const engine::SpecializeInput& in) override {
        engine::SpecializedPipeline out;
        out.module = terrain_material_module;
        // The numbers are the shader locations of the attributes; they have to agree with the
        // inputs of the vertex shader.
        VOSK_CHECK(require_vertex_inputs(
            in, {{attr::Position, 0}, {attr::Normal, 1}, {attr::Uv0, 2}, {Vertex_Uv2, 3}, {Vertex_TileInfo, 4}},
            "terrain material", out));
        if (in.pass == engine::PassKind::Shadow) {
            make_depth_only(out);
            // Leaving here keeps the shadow receiver define and the blending out of the shadow
            // pass.
            return out;
        }
        if (in.receive_shadows) {
            out.defines.emplace_back("SHADOW_RECEIVER");
        }
        out.state.blend = engine::gpu::BlendState::alpha_blending();
        return out;
    }

    void draw(engine::DrawContext& ctx, const engine::PhaseItem& /*item*/) override {
        if (ctx.pass() == engine::PassKind::Main) {
            set_zone_lighting_bind_group(ctx);
        }
        ctx.draw_mesh();
    }
};

// Has the signature of an extract hook but needs only the device; with a null device it does
// nothing.
void register_terrain_module(engine::World& /*main*/, engine::RenderWorld& /*render*/, engine::gpu::Device* device) {
    if (device != nullptr) {
        ensure_shader_module(*device, terrain_material_module, "terrain_material", shaders::terrain_material_vs,
                             shaders::terrain_material_fs);
    }
}

} // namespace

vosk_core::Result<std::optional<engine::PreparedMaterial>>
TerrainMaterial::prepare(engine::MaterialPrepareContext& ctx) const {
    // Elements past the limit are ignored: a list of 120 textures uses elements 0 to 99.
    const std::size_t used = std::min(textures.size(), TERRAIN_MATERIAL_MAX_TEXTURES);
    engine::GpuImageView lightmap = ctx.white();
    if (used > 0) {
        // The lightmap is read as linear data because it is a factor for the tile colour, while
        // the tiles below are colours and are read as sRGB.
        std::optional<engine::GpuImageView> view = ctx.image(textures[0], engine::ColorSpace::Linear);
        if (!view) {
            return std::optional<engine::PreparedMaterial>{};
        }
        lightmap = *view;
    }
    // Layer i of the array is list element i; layer 0 (the lightmap's slot) is left white.
    std::vector<engine::Handle<engine::Image>> layers(textures.begin(),
                                                      textures.begin() + static_cast<std::ptrdiff_t>(used));
    // An empty texture list still needs one layer, since layer 0 is written next and the array
    // binding must be filled. Such a block gets a white lightmap and a single blank layer.
    if (layers.empty()) {
        layers.emplace_back();
    }
    layers[0] = engine::Handle<engine::Image>();
    std::optional<engine::GpuImageView> tiles = ctx.image_array(layers, engine::ColorSpace::Srgb);
    if (!tiles) {
        return std::optional<engine::PreparedMaterial>{};
    }
    // Both bindings share this clamping sampler instead of the one in the image view, so filtering
    // at a texture's border does not pull in texels from the opposite edge.
    const std::uint32_t sampler = material_sampler(ctx.device(), engine::AddressMode::ClampToEdge);
    engine::PreparedMaterial out;
    out.alpha_mode = alpha_mode();
    out.depth_bias = depth_bias();
    out.bind_group.entries = {engine::gpu::BindEntry::texture_sampler(0, lightmap.texture, sampler),
                              engine::gpu::BindEntry::texture_sampler(1, tiles->texture, sampler)};
    return std::optional<engine::PreparedMaterial>(std::move(out));
}

std::unique_ptr<engine::MaterialPipeline> TerrainMaterial::pipeline() {
    return std::make_unique<TerrainMaterialPipeline>();
}

// With uv (0.2, 0.4), transform 2 gives (0.8, 0.4), 4 gives (0.8, 0.6), 5 gives (0.4, 0.8) and 6
// gives (0.4, 0.2). A change here has to be matched in the shader.
engine::Vec2 terrain_layer2_uv(std::uint32_t transform, engine::Vec2 uv) noexcept {
    switch (transform) {
    case 2:
        return {1.0f - uv.x, uv.y};
    case 3:
        return {uv.x, 1.0f - uv.y};
    case 4:
        return {1.0f - uv.x, 1.0f - uv.y};
    case 5:
        return {uv.y, 1.0f - uv.x};
    case 6:
        return {uv.y, uv.x};
    default:
        return uv;
    }
}

void TerrainMaterialPlugin::build(engine::App& app) {
    app.world().init_resource<engine::RenderHooks>().extract.emplace_back(&register_terrain_module);
    engine::add_material<TerrainMaterial>(app);
}

} // namespace vosk_client
