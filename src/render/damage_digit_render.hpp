#pragma once

// Floating damage numbers: each number entity carries `DamageDigitRenderData` (one quad per digit)
// and a `Handle<DamageDigitMaterial>`. This pass copies them into the render world (visible or
// not), packs every digit of the frame into three storage buffers, batches them by material and
// draws camera-facing quads pulled from the vertex index, alpha-blended, in the transparent phase.

#include <cstdint>
#include <tuple>
#include <vector>

#include "engine/app/plugin.hpp"
#include "engine/asset/handle.hpp"
#include "engine/core/math.hpp"
#include "src/render/damage_digit_material.hpp"
#include "src/render/effect_batches.hpp"

namespace engine {
class World;
struct RenderWorld;
namespace gpu {
class Device;
}
} // namespace engine

namespace vosk_client {

namespace damage_digit_pipeline_key {
inline constexpr std::uint32_t NONE = 0;
inline constexpr std::uint32_t HDR = 0x2;
inline constexpr std::uint32_t MSAA_RESERVED_BITS = 0xFC000000;
} // namespace damage_digit_pipeline_key

struct ExtractedDamageDigitRenderData {
    engine::AssetId material;
    std::vector<engine::Vec4> positions;
    std::vector<engine::Vec2> sizes;
    std::vector<engine::Vec4> uvs;

    [[nodiscard]] auto streams() const { return std::tie(positions, sizes, uvs); }
};

struct DamageDigitBatch {
    engine::AssetId material;
    BatchRange range;
};

struct DamageDigitMeta {
    GrowableBuffer<engine::Vec4> positions;
    GrowableBuffer<engine::Vec2> sizes;
    GrowableBuffer<engine::Vec4> uvs;
    std::uint64_t total = 0;

    [[nodiscard]] auto streams() { return std::tie(positions, sizes, uvs); }
};

using DamageDigitRenderState = BatchedPassState<ExtractedDamageDigitRenderData, DamageDigitMeta, DamageDigitBatch>;

// Alpha blending, no depth writes, reversed depth test, no culling.
[[nodiscard]] PassPipelineDescriptor specialize_damage_digit_pipeline(std::uint64_t key);

// Every number whose material exists and whose texture is loaded; visibility is not consulted.
void extract_damage_digits(engine::World& main, std::vector<ExtractedDamageDigitRenderData>& out);
// Packs the digits sorted by material and returns one batch per run of a material.
std::vector<DamageDigitBatch> prepare_damage_digits(std::vector<ExtractedDamageDigitRenderData>& extracted,
                                                    DamageDigitMeta& meta);

// Render hook: extract, prepare, upload and queue.
void render_damage_digits(engine::World& main, engine::RenderWorld& render, engine::gpu::Device* device);

struct DamageDigitMaterialPlugin final : engine::Plugin {
    void build(engine::App& app) override;
};

struct DamageDigitRenderPlugin final : engine::Plugin {
    void build(engine::App& app) override;
};

} // namespace vosk_client
