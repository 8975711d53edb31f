/*
 * Computes bounds for particle emitters and draws them in batches. A PostUpdate system derives
 * each emitter's box from its particles; a render hook then hands the work to the generic batched
 * pass, which is configured by a traits struct. Through that struct the pass gets the functions
 * that collect visible emitters, pack their particles into shared streams, and specialise a
 * pipeline from a key. That key joins per-emitter bits (billboard and blend codes) with per-view
 * bits (HDR and sample count).
 */
#include "src/render/particle_render.hpp"

#include <limits>
#include <memory>

#include "engine/app/app.hpp"
#include "engine/app/task_pool_plugin.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/world.hpp"
#include "engine/render/render_plugin.hpp"
#include "engine/tasks/par_for_each.hpp"
#include "src/render/batched_pass.hpp"
#include "src/render/material_common.hpp"
#include "src/render/shaders/particle_glsl.hpp"

namespace vosk_client {

namespace {

namespace key_bits = particle_pipeline_key;

constexpr std::size_t aabb_batch_size = 64;

// Compile-time description of the particle pass for render_batched_pass: its data types, stage
// functions, shader sources and binding code. It holds no state.
struct ParticlePass {
    using Extracted = ExtractedParticleRenderData;
    using Meta = ParticleMeta;
    using Batch = ParticleBatch;
    static constexpr auto extract = &extract_particles;
    static constexpr auto prepare = &prepare_particles;
    static constexpr std::uint64_t module = particle_module;
    static constexpr const char* name = "particle";
    static constexpr const char* vertex = shaders::particle_vs;
    static constexpr const char* fragment = shaders::particle_fs;
    static constexpr auto specialize = &specialize_particle_pipeline;
    // Two triangles for each particle's quad.
    static constexpr std::uint32_t vertices_per_element = 6;

    static engine::AssetId image_key(const Batch& b) { return b.texture; }
    // Particle textures are always sampled linearly and repeated, whatever the image's own sampler.
    static std::optional<engine::GpuImageView> image_view(const BatchedPassImages& images, const Batch& b) {
        auto view = images.of(b.texture);
        if (view) {
            view->sampler = material_sampler(images.device, engine::AddressMode::Repeat);
        }
        return view;
    }
    // The two halves can be joined with OR because they use separate bits: the emitter's fields
    // start at bit 8 and its billboard type ends at bit 20, while the sample count starts at bit
    // 26.
    static std::uint64_t pipeline_key(const Batch& b, bool hdr, std::uint32_t samples) {
        return b.key | effect_view_key(hdr, samples);
    }
    // Group 1 holds the particle streams and group 2 the texture. The shader's bindings have to
    // use the same numbers.
    static void bind(engine::gpu::StateCache& gl, Meta& meta, const engine::GpuImageView& image) {
        bind_storage_streams(gl, 1, meta.total, meta.streams());
        gl.bind_texture(engine::gpu::texture_unit(2, 0), image.texture, image.sampler);
    }
};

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
        // The half width serves for both x and z, as a quad turning about the y axis reaches
        // equally far along each. A particle at (0, 1, 0) with half sizes (2, 0.5) spans (-2, 0.5,
        // -2) to (2, 1.5, 2).
        const engine::Vec3 e(sizes[i].x, sizes[i].y, sizes[i].x);
        max = glm::max(max, p + e);
        min = glm::min(min, p - e);
    }
    return engine::Aabb::from_min_max(min, max);
}

// Source factor starts at bit 8, destination at 12, operation at 16 and billboard type at 19.
// Types above 2 fall back to 0, the flat form, so they cannot spill into higher bits; type 2
// contributes 0x100000. specialize_particle_pipeline() reads the same positions.
std::uint32_t particle_emitter_key(const ParticleRenderData& d) noexcept {
    const std::uint32_t billboard = d.billboard_type <= 2 ? d.billboard_type : 0;
    return billboard << 19 | std::uint32_t{mask_blend_operation_code(d.blend_op)} << 16 |
           std::uint32_t{mask_blend_factor_code(d.src_blend_factor)} << 8 |
           std::uint32_t{mask_blend_factor_code(d.dst_blend_factor)} << 12;
}

// Stores samples minus one in the six bits from 26 up, so 1 to 64 samples fit. Four samples give 3
// << 26, or 0x0C000000. Zero is raised to one first, as the unsigned subtraction would otherwise
// wrap.
std::uint32_t effect_view_key(bool hdr, std::uint32_t samples) noexcept {
    const std::uint32_t msaa = (std::max(samples, 1u) - 1) & 0x3F;
    return (hdr ? key_bits::HDR : 0u) | msaa << 26;
}

// Only the emitter's part of the key shapes the state here; the view bits are not read. Billboard
// type 0 adds no define and so gets the shader's default, flat form.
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
    // Particles are tested against the scene but write no depth, so that overlapping ones do not
    // cut each other out. Greater passes the larger depth value, as suits a reversed depth range
    // where nearer means larger.
    out.state.depth.write = false;
    out.state.depth.compare = engine::gpu::CompareFunction::Greater;
    return out;
}

// The callback touches only its own entity's components and captures nothing, which is what lets
// batches run in parallel. An emitter with no particles keeps its previous box.
void compute_particles_aabb(engine::World& world, engine::TaskPool& pool) {
    auto query = world.query<engine::Data<const ParticleRenderData&, engine::Aabb&>>();
    engine::par_for_each(query, pool, aabb_batch_size,
                         [](const ParticleRenderData& data, engine::Tracked<engine::Aabb> aabb) {
                             if (auto box = data.compute_aabb()) {
                                 *aabb = *box;
                             }
                         });
}

// A world without a compute pool still gets its bounds, through a temporary pool that lives only
// for this call.
void compute_particles_aabb_system(engine::World& world) {
    const auto* pools = world.resource<engine::TaskPools>();
    if (pools != nullptr && pools->compute) {
        compute_particles_aabb(world, *pools->compute);
        return;
    }
    engine::TaskPool inline_pool(0);
    compute_particles_aabb(world, inline_pool);
}

// The output is cleared before any early return, so missing asset stores produce an empty list and
// not the previous frame's emitters. An emitter is also passed over while it is hidden, its
// material is unknown or its texture is not in the image store.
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

// Emitters can share a batch only if both texture and pipeline bits agree, since a batch is drawn
// with one bound texture and one pipeline. Packing fills the streams and total in `meta`, which
// bind() later reads.
std::vector<ParticleBatch> prepare_particles(std::vector<ExtractedParticleRenderData>& extracted, ParticleMeta& meta) {
    using Key = std::pair<engine::AssetId, std::uint32_t>;
    return pack_batches<ParticleBatch>(
        extracted,
        [](const ExtractedParticleRenderData& e) {
            return Key{e.texture, e.key};
        },
        meta.streams(), meta.total,
        [](const Key& key, BatchRange range) {
            return ParticleBatch{key.first, range, key.second};
        });
}

void render_particles(engine::World& main, engine::RenderWorld& render, engine::gpu::Device* device) {
    render_batched_pass<ParticlePass>(main, render, device);
}

// Creates the material store that extract_particles() looks up; without it nothing is extracted.
void ParticleMaterialPlugin::build(engine::App& app) {
    engine::init_asset<ParticleMaterial>(app);
}

// The bounds system belongs to the CalculateBounds set, so work ordered after that set sees this
// frame's boxes.
void ParticleRenderPlugin::build(engine::App& app) {
    app.add_systems(engine::PostUpdate,
                    engine::system<&compute_particles_aabb_system>().in_set(engine::VisibilitySet::CalculateBounds));
    app.world().init_resource<engine::RenderHooks>().extract.emplace_back(&render_particles);
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::compute_particles_aabb_system)
