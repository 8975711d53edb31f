#include "src/render/particle_render.hpp"

#include <limits>
#include <memory>

#include "engine/app/app.hpp"
#include "engine/app/task_pool_plugin.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/world.hpp"
#include "engine/render/custom_draw.hpp"
#include "engine/render/render_plugin.hpp"
#include "engine/tasks/par_for_each.hpp"
#include "src/render/material_common.hpp"
#include "src/render/shader_modules.hpp"
#include "src/render/shaders/particle_glsl.hpp"

namespace vosk_client {

namespace {

namespace key_bits = particle_pipeline_key;

constexpr float effect_batch_sort_distance = 10.0f;
constexpr std::size_t aabb_batch_size = 64;

void draw_particle_batch(ParticleRenderState& state, std::size_t batch, const PassPipelineCache::Entry& pipeline,
                         engine::CustomDrawContext& ctx) {
    const ParticleBatch& b = state.batches[batch];
    auto it = state.material_bind_groups.find(b.texture);
    if (it == state.material_bind_groups.end()) {
        return; // no texture bound for it yet: skipped
    }
    engine::gpu::StateCache& gl = ctx.device().state();
    gl.set_pipeline(pipeline.program, pipeline.state);
    ctx.bind_view(0, 0);
    const std::size_t total = state.meta.total;
    gl.bind_storage(engine::gpu::storage_binding_point(1, 0), state.meta.positions.buffer.id(), 0, total * 16);
    gl.bind_storage(engine::gpu::storage_binding_point(1, 1), state.meta.sizes.buffer.id(), 0, total * 8);
    gl.bind_storage(engine::gpu::storage_binding_point(1, 2), state.meta.colors.buffer.id(), 0, total * 16);
    gl.bind_storage(engine::gpu::storage_binding_point(1, 3), state.meta.textures.buffer.id(), 0, total * 16);
    gl.bind_texture(engine::gpu::texture_unit(2, 0), it->second.texture, it->second.sampler);
    gl.draw(b.range.start * 6, (b.range.end - b.range.start) * 6);
}

void queue_particles(ParticleRenderState& state, engine::World& main, engine::RenderWorld& render,
                     engine::gpu::Device& device) {
    if (render.views.empty() || state.meta.total == 0) {
        return;
    }
    state.meta.positions.upload();
    state.meta.sizes.upload();
    state.meta.colors.upload();
    state.meta.textures.upload();
    auto* rd = main.resource_mut<engine::RenderDevice>();
    const auto* images = main.resource<engine::Assets<engine::Image>>();
    const std::uint32_t sampler = material_sampler(device, engine::AddressMode::Repeat);
    for (const ParticleBatch& b : state.batches) {
        if (rd == nullptr || !rd->renderer) {
            break;
        }
        if (auto view = rd->renderer->image_view(engine::Handle<engine::Image>::weak_of(b.texture), images)) {
            state.material_bind_groups.insert_or_assign(b.texture, engine::GpuImageView{view->texture, sampler});
        }
    }
    for (std::uint32_t v = 0; v < render.views.size(); ++v) {
        const std::uint32_t view_key = effect_view_key(render.views[v].hdr, render.msaa_samples);
        for (std::size_t i = 0; i < state.batches.size(); ++i) {
            const auto* pipeline =
                state.pipelines.get(device, state.batches[i].key | view_key, &specialize_particle_pipeline);
            if (pipeline == nullptr) {
                continue;
            }
            render.custom_items.push_back(engine::CustomPhaseItem{
                v, effect_batch_sort_distance, [s = &state, i, pipeline](engine::CustomDrawContext& ctx) {
                    draw_particle_batch(*s, i, *pipeline, ctx);
                }});
        }
    }
}

} // namespace

std::optional<engine::Aabb> ParticleRenderData::compute_aabb() const noexcept {
    // Positions without sizes (a broken fill) give no box rather than an inverted, infinite one.
    const std::size_t n = std::min(positions.size(), sizes.size());
    if (n == 0) {
        return std::nullopt;
    }
    constexpr float big = std::numeric_limits<float>::max();
    engine::Vec3 max(-big);
    engine::Vec3 min(big);
    for (std::size_t i = 0; i < n; ++i) {
        const engine::Vec3 p(positions[i]);
        const engine::Vec3 e(sizes[i].x, sizes[i].y, sizes[i].x);
        max = glm::max(max, p + e);
        min = glm::min(min, p - e);
    }
    return engine::Aabb::from_min_max(min, max);
}

std::uint32_t particle_emitter_key(const ParticleRenderData& d) noexcept {
    const std::uint32_t billboard = d.billboard_type <= 2 ? d.billboard_type : 0;
    return billboard << 19 | std::uint32_t{mask_blend_operation_code(d.blend_op)} << 16 |
           std::uint32_t{mask_blend_factor_code(d.src_blend_factor)} << 8 |
           std::uint32_t{mask_blend_factor_code(d.dst_blend_factor)} << 12;
}

std::uint32_t effect_view_key(bool hdr, std::uint32_t samples) noexcept {
    const std::uint32_t msaa = (std::max(samples, 1u) - 1) & 0x3F;
    return (hdr ? key_bits::HDR : 0u) | msaa << 26;
}

PassPipelineDescriptor specialize_particle_pipeline(std::uint64_t key) {
    PassPipelineDescriptor out;
    out.module = particle_module;
    const auto billboard = static_cast<std::uint32_t>((key & key_bits::BILLBOARD_BITS) >> 19);
    if (billboard == 1) {
        out.defines.emplace_back("PARTICLE_BILLBOARD_Y_AXIS");
    } else if (billboard == 2) {
        out.defines.emplace_back("PARTICLE_BILLBOARD_FULL");
    }
    out.state.blend = blend_state_from_codes(static_cast<std::uint32_t>((key & key_bits::BLEND_OP_BITS) >> 16),
                                             static_cast<std::uint32_t>((key & key_bits::SRC_BLEND_FACTOR_BITS) >> 8),
                                             static_cast<std::uint32_t>((key & key_bits::DST_BLEND_FACTOR_BITS) >> 12));
    out.state.cull = engine::gpu::CullMode::None;
    out.state.depth.write = false;
    out.state.depth.compare = engine::gpu::CompareFunction::Greater;
    return out;
}

void compute_particles_aabb(engine::World& world, engine::TaskPool& pool) {
    auto query = world.query<engine::Data<const ParticleRenderData&, engine::Aabb&>>();
    engine::par_for_each(query, pool, aabb_batch_size,
                         [](const ParticleRenderData& data, engine::Tracked<engine::Aabb> aabb) {
                             if (auto box = data.compute_aabb()) {
                                 *aabb = *box;
                             }
                         });
}

void compute_particles_aabb_system(engine::World& world) {
    const auto* pools = world.resource<engine::TaskPools>();
    if (pools != nullptr && pools->compute) {
        compute_particles_aabb(world, *pools->compute);
        return;
    }
    engine::TaskPool inline_pool(0);
    compute_particles_aabb(world, inline_pool);
}

void extract_particles(engine::World& main, std::vector<ExtractedParticleRenderData>& out) {
    out.clear();
    const auto* materials = main.resource<engine::Assets<ParticleMaterial>>();
    const auto* images = main.resource<engine::Assets<engine::Image>>();
    if (materials == nullptr || images == nullptr) {
        return;
    }
    main.query<engine::Data<const ParticleRenderData&, const engine::Handle<ParticleMaterial>&,
                            const engine::ComputedVisibility&>>()
        .for_each([&](const ParticleRenderData& data, const engine::Handle<ParticleMaterial>& handle,
                      const engine::ComputedVisibility& visibility) {
            if (!visibility.is_visible()) {
                return;
            }
            const ParticleMaterial* material = materials->get(handle);
            if (material == nullptr || !images->contains(material->texture)) {
                return;
            }
            out.push_back(ExtractedParticleRenderData{material->texture.id(), data.positions, data.sizes, data.colors,
                                                      data.textures, particle_emitter_key(data)});
        });
}

std::vector<ParticleBatch> prepare_particles(std::vector<ExtractedParticleRenderData>& extracted, ParticleMeta& meta) {
    meta.positions.staging.clear();
    meta.sizes.staging.clear();
    meta.colors.staging.clear();
    meta.textures.staging.clear();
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
    meta.colors.grow_to(total);
    meta.textures.grow_to(total);
    using Key = std::pair<engine::AssetId, std::uint32_t>;
    const auto ranges = build_batches<Key>(
        extracted,
        [](const ExtractedParticleRenderData& e) {
            return Key{e.texture, e.key};
        },
        [&](const ExtractedParticleRenderData& e) {
            auto append = [](auto& list, const auto& values) {
                list.staging.insert(list.staging.end(), values.begin(), values.end());
            };
            append(meta.positions, e.positions);
            append(meta.sizes, e.sizes);
            append(meta.colors, e.colors);
            append(meta.textures, e.textures);
            return e.positions.size();
        });
    std::vector<ParticleBatch> batches;
    batches.reserve(ranges.size());
    for (const auto& [key, range] : ranges) {
        batches.push_back(ParticleBatch{key.first, range, key.second});
    }
    return batches;
}

void render_particles(engine::World& main, engine::RenderWorld& render, engine::gpu::Device* device) {
    ParticleRenderState* state = render.resource_mut<ParticleRenderState>();
    if (state == nullptr) {
        state = &render.insert_resource(ParticleRenderState{});
    }
    extract_particles(main, state->extracted);
    state->batches = prepare_particles(state->extracted, state->meta);
    if (device == nullptr) {
        return;
    }
    ensure_shader_module(*device, particle_module, "particle", shaders::particle_vs, shaders::particle_fs);
    queue_particles(*state, main, render, *device);
}

void ParticleMaterialPlugin::build(engine::App& app) {
    engine::init_asset<ParticleMaterial>(app);
}

void ParticleRenderPlugin::build(engine::App& app) {
    app.add_systems(engine::PostUpdate,
                    engine::system<&compute_particles_aabb_system>().in_set(engine::VisibilitySet::CalculateBounds));
    app.world().init_resource<engine::RenderHooks>().extract.emplace_back(&render_particles);
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::compute_particles_aabb_system)
