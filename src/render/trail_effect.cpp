/*
 * Turns the motion of a blade into a textured ribbon. One system gives new trail entities an empty
 * history, and a second one samples the blade in world space, extends the history along a spline
 * and drops expired points. The extract hook then converts the histories to strips, packs them by
 * texture and draws them through the shared batched pass. The state between frames sits in the
 * history component: the points, the last four key samples and the number of points at the front
 * that are still provisional.
 */
#include "src/render/trail_effect.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/app/app.hpp"
#include "engine/app/time.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/world.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/visibility.hpp"
#include "src/render/batched_pass.hpp"
#include "src/render/render_configuration.hpp"
#include "src/render/shaders/trail_effect_glsl.hpp"
#include "vosk-core/src/numeric.hpp"

namespace vosk_client {

namespace {

// Appends the segment from p1 to p2 (control points p0 and p3), m points at t = i / m, stopping
// when the history reaches its capacity.
void generate_segment(TrailEffectPositionHistory& h, const TrailEffectPoint& p0, const TrailEffectPoint& p1,
                      const TrailEffectPoint& p2, const TrailEffectPoint& p3, float distance_per_point, float width,
                      std::int32_t* generated = nullptr) {
    // The paths of both blade ends are added up, so a swing that moves only the tip still gets
    // points, and a blade moving evenly gets them at about half the configured spacing.
    const float d = glm::length(p2.start - p1.start) + glm::length(p2.end - p1.end);
    // The count is truncated: a distance of 0.35 at 0.1 per point gives 3 points, at t = 1/3, 2/3
    // and 1. A distance below one spacing gives none, and the loop with its division by m is
    // skipped.
    const auto m = vosk_core::saturating_cast<std::int32_t>(d / distance_per_point);
    if (generated != nullptr) {
        *generated = m;
    }
    for (std::int32_t i = 1; i <= m; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(m);
        h.history.push_front(trail_catmull_rom(p0, p1, p2, p3, t, width));
        if (h.history.size() == h.history.capacity()) {
            break;
        }
    }
}

void expire_trail(TrailEffectPositionHistory& h, float cutoff) {
    // Points enter at the front, so the scan works from the back and stops at the first point that
    // is young enough. A point exactly at the cutoff stays.
    while (!h.history.empty() && h.history.back().time < cutoff) {
        h.history.pop_back();
    }
}

// Takes a new key sample and redraws the newest part of the spline. A segment needs a key point
// beyond its end, which the newest one lacks, so that segment is first drawn provisionally and
// replaced on the next call.
void extend_trail(TrailEffectPositionHistory& h, const TrailEffectPoint& sample, float distance_per_point) {
    TrailEffectPoint* k = h.key_points;
    // The shift runs from the oldest to the newest, so no key point is overwritten before it has
    // been copied.
    k[3] = k[2];
    k[2] = k[1];
    k[1] = k[0];
    k[0] = sample;
    // Removes the previous provisional segment from the front. Expiry may already have taken some
    // of its points from the back, hence the test for an empty history.
    for (std::uint64_t i = 0; i < h.provisional_count && !h.history.empty(); ++i) {
        h.history.pop_front();
    }
    const float width = glm::length(sample.start - sample.end);
    // The segment between the two middle key points now has both neighbours and becomes final. On
    // the first extension after seeding, k[3], k[2] and k[1] are the same sample, so its length is
    // 0 and it adds nothing.
    generate_segment(h, k[3], k[2], k[1], k[0], distance_per_point, width);
    std::int32_t m2 = 0;
    // The segment up to the new sample uses that sample twice, as its end and as the missing key
    // point beyond it.
    generate_segment(h, k[2], k[1], k[0], k[0], distance_per_point, width, &m2);
    h.history.push_front(sample);
    // The extra 1 is the sample pushed just above, which makes the ribbon reach the blade's
    // present position and is replaced along with the segment.
    h.provisional_count = static_cast<std::uint64_t>(std::max(m2, 0)) + 1;
}

// The set of types, constants and functions from which render_batched_pass is instantiated for
// trails.
struct TrailEffectPass {
    using Extracted = ExtractedTrailEffect;
    using Meta = TrailEffectMeta;
    using Batch = TrailEffectBatch;
    static constexpr auto extract = &extract_trail_effects;
    static std::vector<Batch> prepare(std::vector<Extracted>& extracted, Meta& meta) {
        return prepare_trail_effects(extracted, meta.vertices, meta.total);
    }
    static constexpr std::uint64_t module = trail_effect_module;
    static constexpr const char* name = "trail_effect";
    static constexpr const char* vertex = shaders::trail_effect_vs;
    static constexpr const char* fragment = shaders::trail_effect_fs;
    static constexpr auto specialize = &specialize_trail_effect_pipeline;
    // The stream already holds finished strip vertices, so one element is one vertex.
    static constexpr std::uint32_t vertices_per_element = 1;

    static engine::AssetId image_key(const Batch& b) { return b.texture; }
    static std::optional<engine::GpuImageView> image_view(const BatchedPassImages& images, const Batch& b) {
        return images.of(b.texture);
    }
    // The mesh-pipeline form of the view key: HDR in bit 0, log2 of the samples in bits 29-31.
    static std::uint64_t pipeline_key(const Batch&, bool hdr, std::uint32_t samples) {
        // The shift binds tighter than the bitwise or. With HDR and 4 samples the logarithm is 2
        // and the key is 0x40000001; a sample count of 0 is treated as 1.
        return (hdr ? 1u : 0u) | static_cast<std::uint32_t>(std::countr_zero(std::max(samples, 1u)) & 7) << 29;
    }
    static void bind(engine::gpu::StateCache& gl, Meta& meta, const engine::GpuImageView& image) {
        gl.bind_texture(engine::gpu::texture_unit(1, 0), image.texture, image.sampler);
        gl.set_vertex_buffer(0, meta.vertices.buffer.id());
    }
};

} // namespace

TrailEffectPoint trail_catmull_rom(const TrailEffectPoint& p0, const TrailEffectPoint& p1, const TrailEffectPoint& p2,
                                   const TrailEffectPoint& p3, float t, float width) noexcept {
    const float t2 = t * t;
    const float t3 = t2 * t;
    // The four weights add up to 1. At t = 0 only w1 is 1 and at t = 1 only w2 is, so the curve
    // passes through p1 and p2; at t = 0.5 they are -0.0625, 0.5625, 0.5625 and -0.0625.
    const float w0 = t2 - 0.5f * t3 - 0.5f * t;
    const float w1 = 1.0f - 2.5f * t2 + 1.5f * t3;
    const float w2 = 0.5f * t + 2.0f * t2 - 1.5f * t3;
    const float w3 = 0.5f * t3 - 0.5f * t2;
    const engine::Vec3 s = w0 * p0.start + w1 * p1.start + w2 * p2.start + w3 * p3.start;
    const engine::Vec3 e = w0 * p0.end + w1 * p1.end + w2 * p2.end + w3 * p3.end;
    // Interpolating both ends separately would let the blade's length vary between key points, so
    // the interpolated end gives only the direction and width gives the length.
    return TrailEffectPoint{s, s + width * glm::normalize(e - s),
                            w0 * p0.time + w1 * p1.time + w2 * p2.time + w3 * p3.time};
}

void update_trail_history(TrailEffectPositionHistory& h, engine::Vec3 a, engine::Vec3 b, float now,
                          float distance_per_point, float lifetime) {
    // A blade whose points are not numbers (a broken transform) adds nothing this frame: taken as a
    // key point it would fill the history with such points, and in the remainder it would stop
    // the trail for good.
    if (!engine::is_finite(a) || !engine::is_finite(b)) {
        // Expiry still runs, so the existing ribbon goes on fading while the transform is broken.
        expire_trail(h, now - lifetime);
        return;
    }
    const TrailEffectPoint sample{a, b, now};
    if (h.history.empty()) {
        h.history.push_back(sample);
        // All four key points start at the same place, so the first spline begins at this sample
        // and not at the world origin.
        std::fill(std::begin(h.key_points), std::end(h.key_points), sample);
        return;
    }
    const TrailEffectPoint& key0 = h.key_points[0];
    // Measured from the newest key point, so it has to be computed before extend_trail replaces
    // that point.
    const float d = glm::length(a - key0.start) + glm::length(b - key0.end) + h.distance_remainder;
    const auto n = vosk_core::saturating_cast<std::uint64_t>(d / distance_per_point);
    h.distance_remainder = d - distance_per_point * static_cast<float>(n);
    // n only decides whether to extend; generate_segment works out its own number of points from
    // the distance between key points.
    if (n >= 1) {
        extend_trail(h, sample, distance_per_point);
    }
    expire_trail(h, now - lifetime);
}

float trail_duration_multiplier(float configured) noexcept {
    return std::isfinite(configured) ? configured : 1.0f;
}

void initialise_trail_effects(engine::World& world) {
    // The entities are collected first and changed after the query has ended, because inserting a
    // component during the iteration would alter the storage being walked.
    std::vector<engine::Entity> missing;
    world.query<engine::Data<engine::Entity, const TrailEffect&>, engine::Without<TrailEffectPositionHistory>>()
        .for_each([&](engine::Entity e, const TrailEffect&) { missing.push_back(e); });
    for (engine::Entity e : missing) {
        world.insert(e, TrailEffectPositionHistory{});
    }
}

void update_trail_effects(engine::World& world) {
    const auto* time = world.resource<engine::Time>();
    const auto* config = world.resource<RenderConfiguration>();
    const float now = time != nullptr ? static_cast<float>(time->elapsed()) : 0.0f;
    const float multiplier =
        trail_duration_multiplier(config != nullptr ? config->trail_effect_duration_multiplier : 1.0f);
    world.query<engine::Data<const TrailEffect&, TrailEffectPositionHistory&, const engine::GlobalTransform&>>()
        .for_each([&](const TrailEffect& trail, engine::Tracked<TrailEffectPositionHistory> history,
                      const engine::GlobalTransform& transform) {
            update_trail_history(*history, transform.transform_point(trail.start), transform.transform_point(trail.end),
                                 now, trail.distance_per_point, trail.duration * multiplier);
        });
}

std::uint32_t pack_trail_colour(engine::Vec4 srgb) noexcept {
    std::uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
        // The clamp follows the conversion, so a component of 2.0 ends at 255. The colour (1, 0.5,
        // 0, 1) gives the bytes 255, 127, 0 and 255, packed as 0xFF007FFF.
        const auto byte = std::clamp(vosk_core::saturating_cast<std::int32_t>(srgb[i] * 255.0f), 0, 255);
        out |= static_cast<std::uint32_t>(byte) << (8 * i);
    }
    return out;
}

void trail_vertices(const TrailPointQueue& history, std::uint32_t colour, std::vector<TrailEffectVertex>& out) {
    const std::size_t len = history.size();
    out.reserve(out.size() + len * 6);
    for (std::size_t i = 0; i < len; ++i) {
        // u runs from 0 at the newest point to 1 at the oldest, whatever the length; the test
        // avoids dividing by zero for a single point.
        const float u = len > 1 ? static_cast<float>(i) / static_cast<float>(len - 1) : 0.0f;
        const TrailEffectPoint& p = history[i];
        if (i == 0) {
            // Repeating the first and last vertex creates triangles without area where two strips
            // meet in the shared buffer, so no visible surface joins separate trails. Two points
            // give 6 vertices.
            out.push_back({p.start, {u, 0.0f}, colour});
        }
        out.push_back({p.start, {u, 0.0f}, colour});
        out.push_back({p.end, {u, 1.0f}, colour});
        if (i + 1 == len) {
            out.push_back({p.end, {u, 1.0f}, colour});
        }
    }
}

void extract_trail_effects(engine::World& main, std::vector<ExtractedTrailEffect>& slots) {
    const auto* images = main.resource<engine::Assets<engine::Image>>();
    std::size_t k = 0;
    main.query<engine::Data<const engine::ComputedVisibility&, const TrailEffect&, const TrailEffectPositionHistory&>>()
        .for_each([&](const engine::ComputedVisibility& visibility, const TrailEffect& trail,
                      const TrailEffectPositionHistory& h) {
            // A strip needs two points to have any area. Without the image assets every trail is
            // skipped and the slots end up empty.
            if (!visibility.is_visible() || images == nullptr || !images->contains(trail.texture) ||
                h.history.size() < 2) {
                return;
            }
            if (k == slots.size()) {
                slots.emplace_back();
            }
            ExtractedTrailEffect& slot = slots[k++];
            slot.texture = trail.texture.id();
            // Clearing keeps the vector's allocation, so a slot used again seldom has to allocate.
            slot.vertices.clear();
            trail_vertices(h.history, pack_trail_colour(trail.colour), slot.vertices);
        });
    // Drops slots left from a frame with more trails, which would otherwise be drawn again with
    // old vertices.
    slots.resize(k);
}

std::vector<TrailEffectBatch> prepare_trail_effects(std::vector<ExtractedTrailEffect>& extracted,
                                                    GrowableBuffer<TrailEffectVertex>& vertices, std::uint64_t& total) {
    return pack_batches<TrailEffectBatch>(
        extracted, [](const ExtractedTrailEffect& e) { return e.texture; }, std::tie(vertices), total,
        [](engine::AssetId texture, BatchRange range) {
            return TrailEffectBatch{texture, range};
        });
}

PassPipelineDescriptor specialize_trail_effect_pipeline(std::uint64_t /*key*/) {
    PassPipelineDescriptor out;
    out.module = trail_effect_module;
    using engine::gpu::VertexAttribute;
    using engine::gpu::VertexFormat;
    out.state.vertex_layout.buffers.push_back(engine::gpu::VertexBufferLayout{
        24,
        {VertexAttribute{0, VertexFormat::Float32x3, 0, 0}, VertexAttribute{1, VertexFormat::Float32x2, 0, 12},
         VertexAttribute{2, VertexFormat::Uint32, 0, 20}}});
    out.state.topology = engine::PrimitiveTopology::TriangleStrip;
    out.state.blend = engine::gpu::BlendState::additive();
    // The ribbon is a flat surface seen from either side, and its winding changes with the
    // direction of the swing.
    out.state.cull = engine::gpu::CullMode::None;
    out.state.depth.write = false;
    out.state.depth.compare = engine::gpu::CompareFunction::Greater;
    return out;
}

void render_trail_effects(engine::World& main, engine::RenderWorld& render, engine::gpu::Device* device) {
    render_batched_pass<TrailEffectPass>(main, render, device);
}

void TrailEffectRenderPlugin::build(engine::App& app) {
    // The history is inserted in Update and extended in PostUpdate, whose query matches only
    // entities that already have one.
    app.add_systems(engine::Update, engine::system<&initialise_trail_effects>());
    app.add_systems(engine::PostUpdate, engine::system<&update_trail_effects>());
    app.world().init_resource<engine::RenderHooks>().extract.emplace_back(&render_trail_effects);
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::initialise_trail_effects)
ENGINE_INSTANTIATE_SYSTEM(vosk_client::update_trail_effects)
