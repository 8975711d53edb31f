#pragma once

// World UI: flat, screen-aligned, textured and tinted rectangles anchored to world points (name
// tags, target marks, health bars). Each `WorldUiRect` is laid out in pixels around the projection
// of its entity's translation, so it keeps its pixel size at any distance; it is depth-tested
// against the scene without writing depth, faded by the zone's distance fog and drawn after every
// other transparent item, far to near.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/app/plugin.hpp"
#include "engine/asset/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/render/cpu/image.hpp"
#include "engine/render/material.hpp"
#include "src/render/effect_batches.hpp"

namespace engine {
class World;
struct RenderWorld;
namespace gpu {
class Device;
}
} // namespace engine

namespace vosk_client {

struct WorldUiRect {
    engine::Handle<engine::Image> image;
    engine::Vec2 screen_offset{0.0f}; // pixels, lower-left corner from the projected anchor, y up
    engine::Vec2 screen_size{0.0f};   // pixels
    engine::Vec2 uv_min{0.0f};        // top-left texel corner
    engine::Vec2 uv_max{1.0f};        // bottom-right texel corner
    engine::Vec4 color{1.0f};         // sRGB tint and alpha
    std::uint8_t order = 0;           // lower first among rectangles at one depth
};

struct ExtractedRect {
    engine::AssetId image;
    engine::Vec2 screen_offset{0.0f};
    engine::Vec2 screen_size{0.0f};
    engine::Vec2 uv_min{0.0f};
    engine::Vec2 uv_max{1.0f};
    engine::Vec4 color{1.0f}; // linear
    engine::Vec3 position{0.0f};
    std::uint8_t order = 0;
};

struct WorldUiVertex {
    engine::Vec3 world_position;
    engine::Vec2 screen_offset;
    engine::Vec2 uv;
    engine::Vec4 color;
};
static_assert(sizeof(WorldUiVertex) == 44);

struct WorldUiBatch {
    engine::AssetId image;
    BatchRange range;
    float distance = 0.0f; // the view's sort distance of the anchor + 999999
};

struct WorldUiRenderState {
    std::vector<ExtractedRect> extracted; // created with room for 1024
    GrowableBuffer<WorldUiVertex> vertices;
    std::map<engine::AssetId, engine::GpuImageView> image_bind_groups;
    PassPipelineCache pipelines;
};

// Every visible rectangle whose image is loaded, with its anchor and linear colour.
void extract_world_ui_rects(engine::World& main, std::vector<ExtractedRect>& out);

// The queue step of one view: sorts `rects` by normalised depth (NaN last) then `order`, culls
// rectangles behind the camera, outside the depth range, not finite or entirely off the viewport
// or without a GPU image (`ready`), and appends six vertices and one batch per drawn rectangle.
std::vector<WorldUiBatch> queue_world_ui_rects(std::vector<ExtractedRect>& rects, const engine::Mat4& view,
                                               const engine::Mat4& projection, engine::Vec2 viewport,
                                               const std::function<bool(engine::AssetId)>& ready,
                                               std::vector<WorldUiVertex>& vertices);

// Alpha blending, no depth writes, reversed depth test, no culling, the 44-byte vertex layout.
[[nodiscard]] PassPipelineDescriptor specialize_world_ui_pipeline(std::uint64_t key);

void render_world_ui(engine::World& main, engine::RenderWorld& render, engine::gpu::Device* device);

struct WorldUiRenderPlugin final : engine::Plugin {
    void build(engine::App& app) override;
};

} // namespace vosk_client
