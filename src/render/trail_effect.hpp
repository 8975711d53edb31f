#pragma once

// Weapon trails: a `TrailEffect` entity (two points in its local space, usually the blade's base
// and tip) leaves a ribbon behind it. Every frame both points are sampled in world space and the
// history of sample pairs is extended along a Catmull-Rom spline, so fast swings stay smooth;
// samples older than the trail's lifetime drop off the back. In the render world each history
// becomes a triangle strip (joined to the next trail's by repeated end vertices), all trails share
// one vertex buffer and each run of one texture is drawn with one additive draw call.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <tuple>
#include <vector>

#include "engine/app/plugin.hpp"
#include "engine/asset/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/ecs/reflect.hpp"
#include "engine/ecs/system.hpp"
#include "engine/render/cpu/image.hpp"
#include "src/render/effect_batches.hpp"

namespace engine {
class World;
struct RenderWorld;
class GlobalTransform;
namespace gpu {
class Device;
}
} // namespace engine

namespace vosk_client {

// Set by the model builder and not changed afterwards.
struct TrailEffect {
    engine::Vec4 colour{1.0f}; // sRGB components and alpha, 0 to 1
    float duration = 0.0f;     // seconds, before the configured multiplier
    engine::Vec3 start{0.0f};  // local space, metres
    engine::Vec3 end{0.0f};
    float distance_per_point = 0.1f; // metres between generated samples
    engine::Handle<engine::Image> texture;
};
ENGINE_REFLECT(TrailEffect, colour, duration, start, end, distance_per_point, texture)

struct TrailEffectPoint {
    engine::Vec3 start{0.0f};
    engine::Vec3 end{0.0f};
    float time = 0.0f; // seconds since start-up
    bool operator==(const TrailEffectPoint&) const = default;
};

// A double-ended queue of samples, newest at the front, with an explicit capacity that doubles
// when a push finds it full (spline generation stops when the length reaches it).
class TrailPointQueue {
public:
    explicit TrailPointQueue(std::size_t capacity) : capacity_(capacity) {}

    void push_front(const TrailEffectPoint& p) {
        grow_if_full();
        points_.push_front(p);
    }
    void push_back(const TrailEffectPoint& p) {
        grow_if_full();
        points_.push_back(p);
    }
    void pop_front() { points_.pop_front(); }
    void pop_back() { points_.pop_back(); }
    [[nodiscard]] const TrailEffectPoint& front() const { return points_.front(); }
    [[nodiscard]] const TrailEffectPoint& back() const { return points_.back(); }
    [[nodiscard]] const TrailEffectPoint& operator[](std::size_t i) const { return points_[i]; }
    [[nodiscard]] std::size_t size() const noexcept { return points_.size(); }
    [[nodiscard]] bool empty() const noexcept { return points_.empty(); }
    [[nodiscard]] std::size_t capacity() const noexcept { return capacity_; }

private:
    void grow_if_full() {
        if (points_.size() >= capacity_) {
            capacity_ = capacity_ == 0 ? 1 : capacity_ * 2;
        }
    }
    std::deque<TrailEffectPoint> points_;
    std::size_t capacity_;
};

inline constexpr std::size_t trail_history_capacity = 1000;

struct TrailEffectPositionHistory {
    TrailPointQueue history{trail_history_capacity};
    // key_points[0] is the newest (key0), key_points[3] the oldest (key3).
    TrailEffectPoint key_points[4]{};
    std::uint64_t provisional_count = 0;
    float distance_remainder = 0.0f;
};

// One sample at t between P1 (t = 0) and P2 (t = 1): the start point on the uniform Catmull-Rom
// spline, the end point `width` from it towards the interpolated end, the time interpolated alike.
[[nodiscard]] TrailEffectPoint trail_catmull_rom(const TrailEffectPoint& p0, const TrailEffectPoint& p1,
                                                 const TrailEffectPoint& p2, const TrailEffectPoint& p3, float t,
                                                 float width) noexcept;

// One update of a trail's history with the blade at world points a and b at time `now`; `lifetime`
// is the duration times the multiplier.
void update_trail_history(TrailEffectPositionHistory& h, engine::Vec3 a, engine::Vec3 b, float now,
                          float distance_per_point, float lifetime);
// The multiplier used: a non-finite one counts as 1 (otherwise nothing would ever expire).
[[nodiscard]] float trail_duration_multiplier(float configured) noexcept;

void initialise_trail_effects(engine::World& world);
void update_trail_effects(engine::World& world);

// 24 bytes: position, uv, colour bytes red to alpha from the least significant.
struct TrailEffectVertex {
    engine::Vec3 position;
    engine::Vec2 uv;
    std::uint32_t colour;
};
static_assert(sizeof(TrailEffectVertex) == 24);

// sRGB components × 255, truncated and clamped, red in the lowest byte.
[[nodiscard]] std::uint32_t pack_trail_colour(engine::Vec4 srgb) noexcept;
// Appends the strip of a history: 2 × len + 2 vertices, the first and last repeated.
void trail_vertices(const TrailPointQueue& history, std::uint32_t colour, std::vector<TrailEffectVertex>& out);

struct ExtractedTrailEffect {
    engine::AssetId texture;
    std::vector<TrailEffectVertex> vertices;

    [[nodiscard]] auto streams() const { return std::tie(vertices); }
};

struct TrailEffectBatch {
    engine::AssetId texture;
    BatchRange range;
};

struct TrailEffectMeta {
    GrowableBuffer<TrailEffectVertex> vertices;
    std::uint64_t total = 0;

    [[nodiscard]] auto streams() { return std::tie(vertices); }
};

// The extracted slots persist so their storage is reused.
using TrailEffectRenderState = BatchedPassState<ExtractedTrailEffect, TrailEffectMeta, TrailEffectBatch>;

// Visible trails with a loaded texture and at least two samples, into reused slots.
void extract_trail_effects(engine::World& main, std::vector<ExtractedTrailEffect>& slots);
// Packs the strips sorted by texture; one batch per run of a texture.
std::vector<TrailEffectBatch> prepare_trail_effects(std::vector<ExtractedTrailEffect>& extracted,
                                                    GrowableBuffer<TrailEffectVertex>& vertices, std::uint64_t& total);
// Triangle strip, additive, no depth writes, reversed depth test, the 24-byte vertex layout.
[[nodiscard]] PassPipelineDescriptor specialize_trail_effect_pipeline(std::uint64_t key);

void render_trail_effects(engine::World& main, engine::RenderWorld& render, engine::gpu::Device* device);

struct TrailEffectRenderPlugin final : engine::Plugin {
    void build(engine::App& app) override;
};

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::initialise_trail_effects)
ENGINE_EXTERN_SYSTEM(vosk_client::update_trail_effects)
