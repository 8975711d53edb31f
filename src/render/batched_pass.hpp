#pragma once

// The render-world side of a batched pass (particles, damage digits, trails): one render hook that
// extracts, packs, uploads, resolves the batches' images and queues one transparent item per batch
// and view. A pass describes only what differs, in a struct `Pass` with:
//   Extracted, Meta, Batch    the types of effect_batches.hpp's `BatchedPassState`; `Meta` has
//                             `streams()` (its buffers) and `total`; `Batch` has `range`
//   extract, prepare          its extraction and packing
//   module, name, vertex, fragment, specialize
//                             its shader module and pipeline specialisation
//   image_key(batch)          the asset its GPU image is kept under
//   image_view(images, batch) that GPU image, when it is loaded
//   pipeline_key(batch, hdr, samples)
//   bind(gl, meta, image)     its buffers and texture, after the view is bound at group 0
//   vertices_per_element      vertices drawn per packed element
// Included only by the passes' own units.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <tuple>
#include <type_traits>

#include "engine/asset/assets.hpp"
#include "engine/ecs/world.hpp"
#include "engine/render/custom_draw.hpp"
#include "engine/render/render_plugin.hpp"
#include "engine/render/renderer.hpp"
#include "src/render/effect_batches.hpp"
#include "src/render/shader_modules.hpp"

namespace vosk_client {

// The effects sort among the scene's transparent items as if 10 m away.
inline constexpr float effect_batch_sort_distance = 10.0f;

// What a pass needs to find the GPU image of a batch.
struct BatchedPassImages {
    engine::World& main;
    engine::Renderer& renderer;
    const engine::Assets<engine::Image>* images;
    engine::gpu::Device& device;

    [[nodiscard]] std::optional<engine::GpuImageView> of(const engine::Handle<engine::Image>& image) const {
        return renderer.image_view(image, images);
    }
    [[nodiscard]] std::optional<engine::GpuImageView> of(engine::AssetId image) const {
        return of(engine::Handle<engine::Image>::weak_of(image));
    }
};

template <class Pass>
using BatchedPassStateOf = BatchedPassState<typename Pass::Extracted, typename Pass::Meta, typename Pass::Batch>;

// Binds each of `streams` to the storage slots 0, 1, … of `group`, `total` elements long.
template <class... Ts>
void bind_storage_streams(engine::gpu::StateCache& gl, std::uint32_t group, std::uint64_t total,
                          std::tuple<GrowableBuffer<Ts>&...> streams) {
    std::uint32_t slot = 0;
    std::apply(
        [&](auto&... buffer) {
            ((gl.bind_storage(engine::gpu::storage_binding_point(group, slot++), buffer.buffer.id(), 0,
                              total * sizeof(typename std::remove_reference_t<decltype(buffer.staging)>::value_type))),
             ...);
        },
        streams);
}

template <class Pass>
void draw_batch(BatchedPassStateOf<Pass>& state, std::size_t batch, const PassPipelineCache::Entry& pipeline,
                engine::CustomDrawContext& ctx) {
    const auto& b = state.batches[batch];
    auto it = state.material_bind_groups.find(Pass::image_key(b));
    if (it == state.material_bind_groups.end()) {
        return; // the image never reached the GPU: skipped
    }
    engine::gpu::StateCache& gl = ctx.device().state();
    gl.set_pipeline(pipeline.program, pipeline.state);
    ctx.bind_view(0, 0);
    Pass::bind(gl, state.meta, it->second);
    const std::uint32_t n = Pass::vertices_per_element;
    gl.draw(b.range.start * n, (b.range.end - b.range.start) * n);
}

template <class Pass>
void queue_batches(BatchedPassStateOf<Pass>& state, engine::World& main, engine::RenderWorld& render,
                   engine::gpu::Device& device) {
    if (render.views.empty() || state.meta.total == 0) {
        return;
    }
    std::apply([](auto&... buffer) { (buffer.upload(), ...); }, state.meta.streams());
    auto* rd = main.resource_mut<engine::RenderDevice>();
    if (rd != nullptr && rd->renderer) {
        const BatchedPassImages images{main, *rd->renderer, main.resource<engine::Assets<engine::Image>>(), device};
        for (const auto& b : state.batches) {
            if (auto view = Pass::image_view(images, b)) {
                state.material_bind_groups.insert_or_assign(Pass::image_key(b), *view);
            }
        }
    }
    for (std::uint32_t v = 0; v < render.views.size(); ++v) {
        for (std::size_t i = 0; i < state.batches.size(); ++i) {
            const std::uint64_t key = Pass::pipeline_key(state.batches[i], render.views[v].hdr, render.msaa_samples);
            const auto* pipeline = state.pipelines.get(device, key, Pass::specialize);
            if (pipeline == nullptr) {
                continue;
            }
            render.custom_items.push_back(engine::CustomPhaseItem{
                v, effect_batch_sort_distance, [s = &state, i, pipeline](engine::CustomDrawContext& ctx) {
                    draw_batch<Pass>(*s, i, *pipeline, ctx);
                }});
        }
    }
}

// The render hook of a pass: extract, prepare, and with a device upload and queue.
template <class Pass>
void render_batched_pass(engine::World& main, engine::RenderWorld& render, engine::gpu::Device* device) {
    using State = BatchedPassStateOf<Pass>;
    State* state = render.resource_mut<State>();
    if (state == nullptr) {
        state = &render.insert_resource(State{});
    }
    Pass::extract(main, state->extracted);
    state->batches = Pass::prepare(state->extracted, state->meta);
    if (device == nullptr) {
        return;
    }
    ensure_shader_module(*device, Pass::module, Pass::name, Pass::vertex, Pass::fragment);
    queue_batches<Pass>(*state, main, render, *device);
}

} // namespace vosk_client
