/*
 * Animates water by cross-fading two layers of a 25-layer texture array. Once per frame the render
 * hook turns the clock into two layer indices and a weight in the render world, and the pipeline's
 * draw pushes them, so the planes stay in step without any change to their materials. Preparing a
 * material builds its array with a fixed layer count, which keeps the pushed indices valid however
 * long the texture list is. The hook also registers the shader module that the pipeline names.
 */
#include "src/render/water_material.hpp"

#include <cmath>

#include "engine/app/time.hpp"
#include "engine/ecs/world.hpp"
#include "engine/gpu/device.hpp"
#include "engine/render/draw_context.hpp"
#include "engine/render/render_plugin.hpp"
#include "src/render/material_common.hpp"
#include "src/render/shader_modules.hpp"
#include "src/render/shaders/water_material_glsl.hpp"
#include "src/render/zone_lighting.hpp"
#include "vosk-core/src/numeric.hpp"

namespace vosk_client {

namespace {

namespace attr = engine::mesh_attribute;

class WaterMaterialPipeline final : public engine::MaterialPipeline {
public:
    vosk_core::Result<engine::SpecializedPipeline> specialize(const engine::SpecializeInput& in) override {
        engine::SpecializedPipeline out;
        out.module = water_material_module;
        VOSK_CHECK(
            require_vertex_inputs(in, {{attr::Position, 0}, {attr::Normal, 1}, {attr::Uv0, 2}}, "water material", out));
        // Water is see-through, so writing its depth would reject transparent surfaces drawn later
        // behind it.
        out.state.depth.write = false;
        // Both faces: the spawner's planes (triangles 0, 2, 1 and 0, 3, 2) face down whenever the
        // start corner is the one with the smaller coordinates.
        out.state.cull = engine::gpu::CullMode::None;
        // The depth-only variant leaves before the blending and the fog define, which concern
        // colour output alone.
        if (in.pass == engine::PassKind::Shadow) {
            make_depth_only(out);
            return out;
        }
        using engine::gpu::BlendFactor;
        // A colour channel becomes source × source alpha + destination: 0.5 at alpha 0.4 over 0.3
        // gives 0.2 + 0.3 = 0.5.
        const engine::gpu::BlendComponent additive{BlendFactor::SrcAlpha, BlendFactor::One,
                                                   engine::gpu::BlendOperation::Add};
        out.state.blend = engine::gpu::BlendState{additive, additive};
        // Fog colour mixed into an additive source would be added to the background and brighten
        // distant water.
        out.defines.emplace_back("ZONE_LIGHTING_DISABLE_COLOR_FOG");
        return out;
    }

    void draw(engine::DrawContext& ctx, const engine::PhaseItem& /*item*/) override {
        if (ctx.pass() == engine::PassKind::Main) {
            set_zone_lighting_bind_group(ctx);
            const WaterPushConstantData* data = ctx.world().resource<WaterPushConstantData>();
            // Without the resource the defaults give layer 0 a next weight of 0, a still picture.
            const WaterPushConstantData push = data != nullptr ? *data : WaterPushConstantData{};
            ctx.device().push(&push, sizeof(push));
        }
        ctx.draw_mesh();
    }
};

} // namespace

WaterPushConstantData water_push_constant_data(float elapsed_wrapped_seconds) noexcept {
    constexpr auto frames = static_cast<std::int32_t>(WATER_MATERIAL_FRAMES);
    // Ten frames a second, so 25 frames loop in 2.5 s. At 3.27 s t is 32.7: 32 mod 25 gives frame
    // 7, then 8 as next, with weight 0.7. The clock's wrap at 3600 s falls on t = 36000, a
    // multiple of 25, so the animation does not jump there.
    const float t = elapsed_wrapped_seconds * 10.0f;
    WaterPushConstantData out;
    out.current_index = vosk_core::saturating_cast<std::int32_t>(t) % frames;
    out.next_index = (out.current_index + 1) % frames;
    out.next_weight = t - std::trunc(t);
    return out;
}

void extract_water_push_constant_data(engine::World& main, engine::RenderWorld& render, engine::gpu::Device* device) {
    const auto* time = main.resource<engine::Time>();
    render.insert_resource(water_push_constant_data(time != nullptr ? time->elapsed_wrapped() : 0.0f));
    if (device != nullptr) {
        ensure_shader_module(*device, water_material_module, "water_material", shaders::water_material_vs,
                             shaders::water_material_fs);
    }
}

vosk_core::Result<std::optional<engine::PreparedMaterial>>
WaterMaterial::prepare(engine::MaterialPrepareContext& ctx) const {
    // Frames past the list stay empty handles: white layers.
    std::vector<engine::Handle<engine::Image>> frames(WATER_MATERIAL_FRAMES);
    // Bounded by both sizes: textures beyond the 25th are ignored.
    for (std::size_t i = 0; i < frames.size() && i < textures.size(); ++i) {
        frames[i] = textures[i];
    }
    std::optional<engine::GpuImageView> array = ctx.image_array(frames, engine::ColorSpace::Srgb);
    // No array is reported as an empty optional, which callers can tell from an error.
    if (!array) {
        return std::optional<engine::PreparedMaterial>{};
    }
    engine::PreparedMaterial out;
    out.alpha_mode = alpha_mode();
    out.depth_bias = depth_bias();
    out.bind_group.entries = {engine::gpu::BindEntry::texture_sampler(
        0, array->texture, material_sampler(ctx.device(), engine::AddressMode::Repeat))};
    return std::optional<engine::PreparedMaterial>(std::move(out));
}

std::unique_ptr<engine::MaterialPipeline> WaterMaterial::pipeline() {
    return std::make_unique<WaterMaterialPipeline>();
}

void WaterMaterialPlugin::build(engine::App& app) {
    engine::add_material<WaterMaterial>(app);
    app.world().init_resource<engine::RenderHooks>().extract.emplace_back(&extract_water_push_constant_data);
}

} // namespace vosk_client
