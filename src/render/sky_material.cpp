/*
 * Draws a zone's sky by cross-fading two images with one weight taken from the zone clock. An
 * extract hook copies the clock from the main world into the render world and registers the shader
 * module. The pipeline's draw then reads that copy and pushes the weight to the shader, while the
 * images themselves are bound once through the prepared material. The hook and the draw both fall
 * back to full day when there is no clock.
 */
#include "src/render/sky_material.hpp"

#include "engine/ecs/world.hpp"
#include "engine/gpu/device.hpp"
#include "engine/render/draw_context.hpp"
#include "engine/render/render_plugin.hpp"
#include "src/render/material_common.hpp"
#include "src/render/shader_modules.hpp"
#include "src/render/shaders/sky_material_glsl.hpp"

namespace vosk_client {

namespace {

namespace attr = engine::mesh_attribute;

class SkyMaterialPipeline final : public engine::MaterialPipeline {
public:
    vosk_core::Result<engine::SpecializedPipeline> specialize(const engine::SpecializeInput& in) override {
        engine::SpecializedPipeline out;
        out.module = sky_material_module;
        VOSK_CHECK(require_vertex_inputs(in, {{attr::Position, 0}, {attr::Uv0, 1}}, "sky material", out));
        // The sky passes the depth test everywhere and leaves the depth buffer as it was, so
        // geometry drawn later in the pass is never hidden behind the dome.
        out.state.depth.write = false;
        out.state.depth.compare = engine::gpu::CompareFunction::Always;
        if (in.pass == engine::PassKind::Shadow) {
            make_depth_only(out);
        }
        return out;
    }

    void draw(engine::DrawContext& ctx, const engine::PhaseItem& /*item*/) override {
        // The weight is pushed only for the main pass; other passes draw the bare mesh.
        if (ctx.pass() == engine::PassKind::Main) {
            const ZoneTime* time = ctx.world().resource<ZoneTime>();
            const float day_weight = sky_day_weight(time != nullptr ? *time : ZoneTime{ZoneTimeState::Day});
            ctx.device().push(&day_weight, sizeof(day_weight));
        }
        ctx.draw_mesh();
    }
};

} // namespace

float sky_day_weight(const ZoneTime& time) noexcept {
    switch (time.state) {
    case ZoneTimeState::Morning:
        // The fraction is used as the weight without clamping, so it has to run from 0 to 1: a
        // quarter into Morning gives 0.25, a quarter into Evening gives 0.75.
        return time.state_percent_complete;
    case ZoneTimeState::Day:
        return 1.0f;
    case ZoneTimeState::Evening:
        return 1.0f - time.state_percent_complete;
    case ZoneTimeState::Night:
        return 0.0f;
    }
    // Reached only for a value outside the enumeration, which counts as day.
    return 1.0f;
}

void extract_sky_zone_time(engine::World& main, engine::RenderWorld& render, engine::gpu::Device* device) {
    const ZoneTime* time = main.resource<ZoneTime>();
    // Without a clock the sky shows the day.
    render.insert_resource(time != nullptr ? *time : ZoneTime{ZoneTimeState::Day});
    // Without a device the clock is still copied and only the module registration is left out.
    if (device != nullptr) {
        ensure_shader_module(*device, sky_material_module, "sky_material", shaders::sky_material_vs,
                             shaders::sky_material_fs);
    }
}

vosk_core::Result<std::optional<engine::PreparedMaterial>>
SkyMaterial::prepare(engine::MaterialPrepareContext& ctx) const {
    engine::PreparedMaterial out;
    out.alpha_mode = alpha_mode();
    out.depth_bias = depth_bias();
    std::uint32_t binding = 0;
    for (const auto* image : {&texture_day, &texture_night}) {
        engine::GpuImageView view = ctx.white();
        if (*image && !(*image)->is_empty()) {
            std::optional<engine::GpuImageView> loaded = ctx.image(**image, engine::ColorSpace::Srgb);
            if (!loaded) {
                // An image that is set but cannot be had yet yields an empty optional rather than
                // an error, and no half-filled material.
                return std::optional<engine::PreparedMaterial>{};
            }
            view = *loaded;
        }
        out.bind_group.entries.push_back(engine::gpu::BindEntry::texture_sampler(binding, view.texture, view.sampler));
        // Day takes binding 0 and night binding 2, even when white stands in for one of them, so
        // the slots never shift.
        binding += 2;
    }
    return std::optional<engine::PreparedMaterial>(std::move(out));
}

std::unique_ptr<engine::MaterialPipeline> SkyMaterial::pipeline() {
    return std::make_unique<SkyMaterialPipeline>();
}

void SkyMaterialPlugin::build(engine::App& app) {
    app.world().init_resource<engine::RenderHooks>().extract.emplace_back(&extract_sky_zone_time);
    engine::add_material<SkyMaterial>(app);
}

} // namespace vosk_client
