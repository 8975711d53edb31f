/*
 * Floating digits are drawn by giving the generic batched pass a set of compile-time choices and
 * registering one hook that runs it. In each run the hook extracts the numbers from the main world
 * and packs them by material; when a device is present it also uploads the buffers and queues the
 * draws. Extraction finds nothing until the material plugin has registered the material assets.
 * The extracted entries, buffers and pipelines stay in the render world and are reused by the next
 * run.
 */
#include "src/render/damage_digit_render.hpp"

#include "engine/app/app.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/world.hpp"
#include "engine/transform/visibility.hpp"
#include "src/render/batched_pass.hpp"
#include "src/render/particle_render.hpp"
#include "src/render/shaders/damage_digit_glsl.hpp"

namespace vosk_client {

namespace {

// All members are static, so the pass is used as a template argument and never instantiated.
struct DamageDigitPass {
    using Extracted = ExtractedDamageDigitRenderData;
    using Meta = DamageDigitMeta;
    using Batch = DamageDigitBatch;
    static constexpr auto extract = &extract_damage_digits;
    static constexpr auto prepare = &prepare_damage_digits;
    static constexpr std::uint64_t module = damage_digit_module;
    static constexpr const char* name = "damage_digit";
    static constexpr const char* vertex = shaders::damage_digit_vs;
    static constexpr const char* fragment = shaders::damage_digit_fs;
    static constexpr auto specialize = &specialize_damage_digit_pipeline;
    // Two triangles per digit. A batch with range 3 to 5 is thus drawn as 12 vertices starting at
    // vertex 18.
    static constexpr std::uint32_t vertices_per_element = 6;

    // Images are kept by material rather than by texture, matching the key the batches are split
    // on.
    static engine::AssetId image_key(const Batch& b) { return b.material; }
    static std::optional<engine::GpuImageView> image_view(const BatchedPassImages& images, const Batch& b) {
        const auto* materials = images.main.resource<engine::Assets<DamageDigitMaterial>>();
        const DamageDigitMaterial* material = materials != nullptr ? materials->get(b.material) : nullptr;
        // Without a view, an image stored for this material in an earlier frame stays in use; if
        // there is none, the batch is skipped when drawn.
        return material != nullptr ? images.of(material->texture) : std::nullopt;
    }
    static std::uint64_t pipeline_key(const Batch&, bool hdr, std::uint32_t samples) {
        return effect_view_key(hdr, samples);
    }
    static void bind(engine::gpu::StateCache& gl, Meta& meta, const engine::GpuImageView& image) {
        // Positions, sizes and texture rectangles take slots 0, 1 and 2 of group 1, so the order
        // in `streams()` must match the shader's bindings.
        bind_storage_streams(gl, 1, meta.total, meta.streams());
        gl.bind_texture(engine::gpu::texture_unit(2, 0), image.texture, image.sampler);
    }
};

} // namespace

// The key is ignored because each view setting gets the same state, though the cache still keeps
// one entry per key.
PassPipelineDescriptor specialize_damage_digit_pipeline(std::uint64_t /*key*/) {
    PassPipelineDescriptor out;
    out.module = damage_digit_module;
    using engine::gpu::BlendFactor;
    using engine::gpu::BlendOperation;
    // Alpha uses One as its source factor so that coverage adds up: 0.5 over 0.5 gives 0.75, where
    // SrcAlpha would give 0.5.
    out.state.blend =
        engine::gpu::BlendState{{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add},
                                {BlendFactor::One, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add}};
    out.state.cull = engine::gpu::CullMode::None;
    // With depth writes off, overlapping digits blend instead of cutting holes in each other.
    // Greater fits reversed depth, where nearer means larger.
    out.state.depth.write = false;
    out.state.depth.compare = engine::gpu::CompareFunction::Greater;
    return out;
}

void extract_damage_digits(engine::World& main, std::vector<ExtractedDamageDigitRenderData>& out) {
    // Clearing comes before the early return, so last frame's numbers cannot be drawn again when
    // the assets are absent.
    out.clear();
    const auto* materials = main.resource<engine::Assets<DamageDigitMaterial>>();
    const auto* images = main.resource<engine::Assets<engine::Image>>();
    if (materials == nullptr || images == nullptr) {
        return;
    }
    // The visibility value is never read, but an entity without that component does not match the
    // query.
    main.query<engine::Data<const DamageDigitRenderData&, const engine::Handle<DamageDigitMaterial>&,
                            const engine::ComputedVisibility&>>()
        .for_each([&](const DamageDigitRenderData& data, const engine::Handle<DamageDigitMaterial>& handle,
                      const engine::ComputedVisibility&) {
            const DamageDigitMaterial* material = materials->get(handle);
            // A number whose texture is still loading is left out of this frame and tested again
            // in the next.
            if (material == nullptr || !images->contains(material->texture)) {
                return;
            }
            out.push_back(ExtractedDamageDigitRenderData{handle.id(), data.positions, data.sizes, data.uvs});
        });
}

std::vector<DamageDigitBatch> prepare_damage_digits(std::vector<ExtractedDamageDigitRenderData>& extracted,
                                                    DamageDigitMeta& meta) {
    // The element count comes from `positions` alone, so an entry's three lists must be equally
    // long. Entries of material A with 3 digits, B with 2 and A with 1 give A the range 0 to 4 and
    // B 4 to 6, if A sorts first.
    return pack_batches<DamageDigitBatch>(
        extracted, [](const ExtractedDamageDigitRenderData& e) { return e.material; }, meta.streams(), meta.total,
        [](engine::AssetId material, BatchRange range) {
            return DamageDigitBatch{material, range};
        });
}

void render_damage_digits(engine::World& main, engine::RenderWorld& render, engine::gpu::Device* device) {
    render_batched_pass<DamageDigitPass>(main, render, device);
}

void DamageDigitMaterialPlugin::build(engine::App& app) {
    engine::init_asset<DamageDigitMaterial>(app);
}

void DamageDigitRenderPlugin::build(engine::App& app) {
    // Although it joins the extract hooks, this one function also packs, uploads and queues.
    app.world().init_resource<engine::RenderHooks>().extract.emplace_back(&render_damage_digits);
}

} // namespace vosk_client
