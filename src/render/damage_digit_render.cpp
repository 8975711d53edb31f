#include "src/render/damage_digit_render.hpp"

#include "engine/app/app.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/world.hpp"
#include "engine/render/custom_draw.hpp"
#include "engine/render/render_plugin.hpp"
#include "engine/transform/visibility.hpp"
#include "src/render/particle_render.hpp"
#include "src/render/shader_modules.hpp"
#include "src/render/shaders/damage_digit_glsl.hpp"

namespace vosk_client {

namespace {

constexpr float effect_batch_sort_distance = 10.0f;

void draw_damage_digit_batch(DamageDigitRenderState& state, std::size_t batch, const PassPipelineCache::Entry& pipeline,
                             engine::CustomDrawContext& ctx) {
    const DamageDigitBatch& b = state.batches[batch];
    auto it = state.material_bind_groups.find(b.material);
    if (it == state.material_bind_groups.end()) {
        return; // the material's texture never reached the GPU: skipped
    }
    engine::gpu::StateCache& gl = ctx.device().state();
    gl.set_pipeline(pipeline.program, pipeline.state);
    ctx.bind_view(0, 0);
    const std::size_t total = state.meta.total;
    gl.bind_storage(engine::gpu::storage_binding_point(1, 0), state.meta.positions.buffer.id(), 0, total * 16);
    gl.bind_storage(engine::gpu::storage_binding_point(1, 1), state.meta.sizes.buffer.id(), 0, total * 8);
    gl.bind_storage(engine::gpu::storage_binding_point(1, 2), state.meta.uvs.buffer.id(), 0, total * 16);
    gl.bind_texture(engine::gpu::texture_unit(2, 0), it->second.texture, it->second.sampler);
    gl.draw(b.range.start * 6, (b.range.end - b.range.start) * 6);
}

void queue_damage_digits(DamageDigitRenderState& state, engine::World& main, engine::RenderWorld& render,
                         engine::gpu::Device& device) {
    if (render.views.empty() || state.meta.total == 0) {
        return;
    }
    state.meta.positions.upload();
    state.meta.sizes.upload();
    state.meta.uvs.upload();
    auto* rd = main.resource_mut<engine::RenderDevice>();
    const auto* materials = main.resource<engine::Assets<DamageDigitMaterial>>();
    const auto* images = main.resource<engine::Assets<engine::Image>>();
    for (const DamageDigitBatch& b : state.batches) {
        const DamageDigitMaterial* material = materials != nullptr ? materials->get(b.material) : nullptr;
        if (material == nullptr || rd == nullptr || !rd->renderer) {
            continue;
        }
        if (auto view = rd->renderer->image_view(material->texture, images)) {
            state.material_bind_groups.insert_or_assign(b.material, *view);
        }
    }
    for (std::uint32_t v = 0; v < render.views.size(); ++v) {
        const std::uint32_t key = effect_view_key(render.views[v].hdr, render.msaa_samples);
        const auto* pipeline = state.pipelines.get(device, key, &specialize_damage_digit_pipeline);
        if (pipeline == nullptr) {
            continue;
        }
        for (std::size_t i = 0; i < state.batches.size(); ++i) {
            render.custom_items.push_back(engine::CustomPhaseItem{
                v, effect_batch_sort_distance, [s = &state, i, pipeline](engine::CustomDrawContext& ctx) {
                    draw_damage_digit_batch(*s, i, *pipeline, ctx);
                }});
        }
    }
}

} // namespace

PassPipelineDescriptor specialize_damage_digit_pipeline(std::uint64_t /*key*/) {
    PassPipelineDescriptor out;
    out.module = damage_digit_module;
    using engine::gpu::BlendFactor;
    using engine::gpu::BlendOperation;
    out.state.blend =
        engine::gpu::BlendState{{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add},
                                {BlendFactor::One, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add}};
    out.state.cull = engine::gpu::CullMode::None;
    out.state.depth.write = false;
    out.state.depth.compare = engine::gpu::CompareFunction::Greater;
    return out;
}

void extract_damage_digits(engine::World& main, std::vector<ExtractedDamageDigitRenderData>& out) {
    out.clear();
    const auto* materials = main.resource<engine::Assets<DamageDigitMaterial>>();
    const auto* images = main.resource<engine::Assets<engine::Image>>();
    if (materials == nullptr || images == nullptr) {
        return;
    }
    main.query<engine::Data<const DamageDigitRenderData&, const engine::Handle<DamageDigitMaterial>&,
                            const engine::ComputedVisibility&>>()
        .for_each([&](const DamageDigitRenderData& data, const engine::Handle<DamageDigitMaterial>& handle,
                      const engine::ComputedVisibility&) {
            const DamageDigitMaterial* material = materials->get(handle);
            if (material == nullptr || !images->contains(material->texture)) {
                return;
            }
            out.push_back(ExtractedDamageDigitRenderData{handle.id(), data.positions, data.sizes, data.uvs});
        });
}

std::vector<DamageDigitBatch> prepare_damage_digits(std::vector<ExtractedDamageDigitRenderData>& extracted,
                                                    DamageDigitMeta& meta) {
    meta.positions.staging.clear();
    meta.sizes.staging.clear();
    meta.uvs.staging.clear();
    std::size_t total = 0;
    for (const auto& e : extracted) {
        total += e.positions.size();
    }
    meta.total = total;
    if (total == 0) {
        return {};
    }
    meta.positions.grow_to(total);
    meta.sizes.grow_to(total);
    meta.uvs.grow_to(total);
    const auto ranges = build_batches<engine::AssetId>(
        extracted, [](const ExtractedDamageDigitRenderData& e) { return e.material; },
        [&](const ExtractedDamageDigitRenderData& e) {
            meta.positions.staging.insert(meta.positions.staging.end(), e.positions.begin(), e.positions.end());
            meta.sizes.staging.insert(meta.sizes.staging.end(), e.sizes.begin(), e.sizes.end());
            meta.uvs.staging.insert(meta.uvs.staging.end(), e.uvs.begin(), e.uvs.end());
            return e.positions.size();
        });
    std::vector<DamageDigitBatch> batches;
    for (const auto& [material, range] : ranges) {
        batches.push_back(DamageDigitBatch{material, range});
    }
    return batches;
}

void render_damage_digits(engine::World& main, engine::RenderWorld& render, engine::gpu::Device* device) {
    DamageDigitRenderState* state = render.resource_mut<DamageDigitRenderState>();
    if (state == nullptr) {
        state = &render.insert_resource(DamageDigitRenderState{});
    }
    extract_damage_digits(main, state->extracted);
    state->batches = prepare_damage_digits(state->extracted, state->meta);
    if (device == nullptr) {
        return;
    }
    ensure_shader_module(*device, damage_digit_module, "damage_digit", shaders::damage_digit_vs,
                         shaders::damage_digit_fs);
    queue_damage_digits(*state, main, render, *device);
}

void DamageDigitMaterialPlugin::build(engine::App& app) {
    engine::init_asset<DamageDigitMaterial>(app);
}

void DamageDigitRenderPlugin::build(engine::App& app) {
    app.world().init_resource<engine::RenderHooks>().extract.emplace_back(&render_damage_digits);
}

} // namespace vosk_client
