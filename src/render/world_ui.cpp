/*
 * Draws pixel-sized rectangles at projected world points. Each frame the render hook collects the
 * rectangles into a reused list, then for each view sorts and culls them, expands the survivors to
 * six vertices each and queues one custom draw item per rectangle. The vertices of all views share
 * one buffer, uploaded once after the last view. The queued callbacks run later and read that
 * buffer and the image views from the shared render state, which must therefore stay in place
 * until drawing ends. Nothing is queued before the zone-lighting buffer exists.
 */
#include "src/render/world_ui.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_access.hpp>

#include "engine/app/app.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/world.hpp"
#include "engine/render/components.hpp"
#include "engine/render/custom_draw.hpp"
#include "engine/render/render_plugin.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/visibility.hpp"
#include "src/render/shader_modules.hpp"
#include "src/render/shaders/world_ui_glsl.hpp"
#include "src/render/zone_lighting.hpp"

namespace vosk_client {

namespace {

// Added to the sort distance to place these items behind the other transparent ones in draw order;
// being constant, it leaves their order among themselves to the anchors.
constexpr float world_ui_sort_offset = 999999.0f;

// NaN, as from 0 / 0 when z and w are both zero, becomes infinity because a comparison that sees
// NaN breaks the strict ordering std::sort requires.
float sort_depth(const engine::Mat4& vp, engine::Vec3 anchor) noexcept {
    const engine::Vec4 p = vp * engine::Vec4(anchor, 1.0f);
    const float z = p.z / p.w;
    return std::isnan(z) ? std::numeric_limits<float>::infinity() : z;
}

// Two triangles with the same winding. All six vertices carry the same world anchor and differ in
// pixel offset and UV: offset (-20, 10) with size (40, 8) spans (-20, 10) to (20, 18). Offsets
// grow upwards but v grows downwards, so the lower corners take uv_max.y.
void append_rect(const ExtractedRect& r, std::vector<WorldUiVertex>& out) {
    const engine::Vec2 o = r.screen_offset;
    const engine::Vec2 s = r.screen_size;
    const engine::Vec2 lower_left{r.uv_min.x, r.uv_max.y};
    const engine::Vec2 upper_right{r.uv_max.x, r.uv_min.y};
    const engine::Vec2 upper_left = r.uv_min;
    const engine::Vec2 lower_right = r.uv_max;
    auto v = [&](engine::Vec2 offset, engine::Vec2 uv) { out.push_back({r.position, offset, uv, r.color}); };
    v(o, lower_left);
    v(o + s, upper_right);
    v(o + engine::Vec2(0.0f, s.y), upper_left);
    v(o, lower_left);
    v(o + engine::Vec2(s.x, 0.0f), lower_right);
    v(o + s, upper_right);
}

void draw_world_ui_batch(WorldUiRenderState& state, const WorldUiBatch& batch, std::uint32_t zone_lighting_buffer,
                         const PassPipelineCache::Entry& pipeline, engine::CustomDrawContext& ctx) {
    auto it = state.image_bind_groups.find(batch.image);
    if (it == state.image_bind_groups.end()) {
        return;
    }
    engine::gpu::StateCache& gl = ctx.device().state();
    gl.set_pipeline(pipeline.program, pipeline.state);
    ctx.bind_view(0, 0);
    gl.bind_texture(engine::gpu::texture_unit(1, 0), it->second.texture, it->second.sampler);
    // Group 2 must agree with the ZONE_LIGHTING_GROUP_2 define set in the pipeline descriptor.
    gl.bind_uniform(engine::gpu::uniform_binding_point(2, 0), zone_lighting_buffer, 0, zone_lighting_uniform_size);
    // The buffer id is read at draw time, not captured when the item is queued, because the buffer
    // is grown after queuing.
    gl.set_vertex_buffer(0, state.vertices.buffer.id());
    gl.draw(batch.range.start, batch.range.end - batch.range.start);
}

void queue_world_ui(WorldUiRenderState& state, engine::World& main, engine::RenderWorld& render,
                    engine::gpu::Device& device) {
    auto* rd = main.resource_mut<engine::RenderDevice>();
    const auto* lighting = render.resource<ZoneLightingUniformMeta>();
    if (render.views.empty() || rd == nullptr || !rd->renderer || lighting == nullptr) {
        return;
    }
    const auto* images = main.resource<engine::Assets<engine::Image>>();
    // Resolves an image's GPU view once and keeps it for the draw callback, which looks it up by
    // the same id. A failure is not stored, so the next rectangle with that image asks again.
    auto ready = [&](engine::AssetId id) {
        if (state.image_bind_groups.contains(id)) {
            return true;
        }
        auto view = rd->renderer->image_view(engine::Handle<engine::Image>::weak_of(id), images);
        if (view) {
            state.image_bind_groups.emplace(id, *view);
        }
        return view.has_value();
    };
    const auto& desc = rd->renderer->main_target().desc();
    const engine::Vec2 viewport(static_cast<float>(desc.width), static_cast<float>(desc.height));
    // Cleared once, not per view: the batch ranges of later views continue where the earlier ones
    // ended.
    state.vertices.staging.clear();
    for (std::uint32_t v = 0; v < render.views.size(); ++v) {
        const engine::ExtractedView& view = render.views[v];
        const std::uint32_t samples = std::max(render.msaa_samples, 1u);
        // Bit 0 is HDR and the bits from 29 up hold log2 of the sample count: 4 samples give 2 <<
        // 29. A count of zero is treated as one.
        const std::uint32_t key = (view.hdr ? 1u : 0u) | static_cast<std::uint32_t>(std::countr_zero(samples)) << 29;
        const auto* pipeline = state.pipelines.get(device, key, &specialize_world_ui_pipeline);
        const auto batches =
            queue_world_ui_rects(state.extracted, view.view, view.projection, viewport, ready, state.vertices.staging);
        // The vertices of a view without a pipeline stay in staging undrawn; the ranges of later
        // views already count them.
        if (pipeline == nullptr) {
            continue;
        }
        for (const WorldUiBatch& b : batches) {
            render.custom_items.push_back(engine::CustomPhaseItem{
                v, b.distance, [s = &state, b, buffer = lighting->buffer.id(), pipeline](engine::CustomDrawContext& c) {
                    draw_world_ui_batch(*s, b, buffer, *pipeline, c);
                }});
        }
    }
    state.vertices.grow_to(state.vertices.staging.size());
    state.vertices.upload();
}

} // namespace

void extract_world_ui_rects(engine::World& main, std::vector<ExtractedRect>& out) {
    // Cleared before the asset check, so a missing image store gives an empty list rather than the
    // previous frame's rectangles.
    out.clear();
    const auto* images = main.resource<engine::Assets<engine::Image>>();
    if (images == nullptr) {
        return;
    }
    main.query<engine::Data<const engine::ComputedVisibility&, const engine::GlobalTransform&, const WorldUiRect&>>()
        .for_each([&](const engine::ComputedVisibility& visibility, const engine::GlobalTransform& transform,
                      const WorldUiRect& rect) {
            // Only hierarchy visibility counts here; whether a rectangle is on screen depends on
            // the view and is decided when queuing.
            if (!visibility.visible_in_hierarchy || !images->contains(rect.image)) {
                return;
            }
            // The tint is converted to linear, so 0.5 becomes about 0.214; alpha is not a colour
            // value and passes unchanged.
            const engine::Vec4 linear(engine::srgb_to_linear(rect.color.r), engine::srgb_to_linear(rect.color.g),
                                      engine::srgb_to_linear(rect.color.b), rect.color.a);
            out.push_back(ExtractedRect{rect.image.id(), rect.screen_offset, rect.screen_size, rect.uv_min, rect.uv_max,
                                        linear, transform.translation(), rect.order});
        });
}

std::vector<WorldUiBatch> queue_world_ui_rects(std::vector<ExtractedRect>& rects, const engine::Mat4& view,
                                               const engine::Mat4& projection, engine::Vec2 viewport,
                                               const std::function<bool(engine::AssetId)>& ready,
                                               std::vector<WorldUiVertex>& vertices) {
    const engine::Mat4 vp = projection * view;
    // Sorts the caller's list in place, again for each view. Rectangles sharing an anchor get
    // exactly equal depths, so order decides, for example 0 for a bar's background and 1 for its
    // fill.
    std::sort(rects.begin(), rects.end(), [&](const ExtractedRect& a, const ExtractedRect& b) {
        const float za = sort_depth(vp, a.position);
        const float zb = sort_depth(vp, b.position);
        return za != zb ? za < zb : a.order < b.order;
    });
    std::vector<WorldUiBatch> out;
    const engine::Vec4 view_row = glm::row(view, 2);
    for (const ExtractedRect& r : rects) {
        if (!ready(r.image)) {
            continue;
        }
        const engine::Vec4 p = vp * engine::Vec4(r.position, 1.0f);
        const engine::Vec3 n = engine::Vec3(p) / p.w;
        // A zero w gives infinities or NaN, which the finite checks reject before any pixel
        // arithmetic.
        if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z) || n.z < 0.0f || n.z > 1.0f) {
            continue;
        }
        // Maps -1..1 to pixels with y up: in a 1920 × 1080 viewport (0, 0.5) becomes (960, 810),
        // and offset (-20, 10) moves the lower-left corner to (940, 820).
        const engine::Vec2 c = (engine::Vec2(n) + 1.0f) * 0.5f * viewport + r.screen_offset;
        if (c.x >= viewport.x || c.y >= viewport.y || c.x + r.screen_size.x < 0.0f || c.y + r.screen_size.y < 0.0f) {
            continue;
        }
        const auto start = static_cast<std::uint32_t>(vertices.size());
        append_rect(r, vertices);
        // Row 2 of the view matrix gives the anchor's view-space z. With the camera looking along
        // -z, 50 units ahead gives 999949 and 10 units 999989, so ascending order draws far before
        // near.
        const float distance = glm::dot(view_row, engine::Vec4(r.position, 1.0f)) + world_ui_sort_offset;
        out.push_back(WorldUiBatch{r.image, BatchRange{start, start + 6}, distance});
    }
    return out;
}

PassPipelineDescriptor specialize_world_ui_pipeline(std::uint64_t /*key*/) {
    PassPipelineDescriptor out;
    out.module = world_ui_module;
    out.defines.emplace_back("ZONE_LIGHTING_GROUP_2");
    using engine::gpu::VertexAttribute;
    using engine::gpu::VertexFormat;
    // Offsets follow WorldUiVertex: 12 + 8 + 8 + 16 = 44 bytes. A change to that struct must be
    // repeated here.
    out.state.vertex_layout.buffers.push_back(engine::gpu::VertexBufferLayout{
        44,
        {VertexAttribute{0, VertexFormat::Float32x3, 0, 0}, VertexAttribute{1, VertexFormat::Float32x2, 0, 12},
         VertexAttribute{2, VertexFormat::Float32x2, 0, 20}, VertexAttribute{3, VertexFormat::Float32x4, 0, 28}}});
    out.state.blend = engine::gpu::BlendState::alpha_blending();
    out.state.cull = engine::gpu::CullMode::None;
    // With the strict comparison below, a rectangle that wrote depth would reject the next one at
    // the same anchor.
    out.state.depth.write = false;
    out.state.depth.compare = engine::gpu::CompareFunction::Greater;
    return out;
}

void render_world_ui(engine::World& main, engine::RenderWorld& render, engine::gpu::Device* device) {
    WorldUiRenderState* state = render.resource_mut<WorldUiRenderState>();
    if (state == nullptr) {
        state = &render.insert_resource(WorldUiRenderState{});
        state->extracted.reserve(1024);
    }
    // Extraction runs even without a device; only the GPU work below needs one.
    extract_world_ui_rects(main, state->extracted);
    if (device == nullptr) {
        return;
    }
    ensure_shader_module(*device, world_ui_module, "world_ui", shaders::world_ui_vs, shaders::world_ui_fs);
    queue_world_ui(*state, main, render, *device);
}

void WorldUiRenderPlugin::build(engine::App& app) {
    app.world().init_resource<engine::RenderHooks>().extract.emplace_back(&render_world_ui);
}

} // namespace vosk_client
