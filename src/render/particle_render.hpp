#pragma once

// Particles of effects: every emitter entity carries `ParticleRenderData` (its live particles,
// refilled by the simulation each frame) and a `Handle<ParticleMaterial>` (the texture; both in
// particle_material.hpp). This pass
// keeps the emitter's bounding box, copies the particles into the render world, packs all of a
// frame's particles into four storage buffers, groups them into batches by texture and pipeline
// key and draws each batch as camera-facing (or ground-aligned) quads pulled from the vertex index,
// in the transparent phase with the blend equation of the effect file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

#include "engine/app/plugin.hpp"
#include "engine/asset/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/ecs/system.hpp"
#include "engine/render/cpu/image.hpp"
#include "engine/transform/visibility.hpp"
#include "src/render/effect_batches.hpp"
#include "src/render/particle_material.hpp"

namespace engine {
class World;
class TaskPool;
struct RenderWorld;
namespace gpu {
class Device;
}
} // namespace engine

namespace vosk_client {

namespace particle_pipeline_key {
inline constexpr std::uint32_t HDR = 0x2;
inline constexpr std::uint32_t SRC_BLEND_FACTOR_BITS = 0xF00;
inline constexpr std::uint32_t DST_BLEND_FACTOR_BITS = 0xF000;
inline constexpr std::uint32_t BLEND_OP_BITS = 0x70000;
inline constexpr std::uint32_t BILLBOARD_BITS = 0x180000;
inline constexpr std::uint32_t MSAA_RESERVED_BITS = 0xFC000000;
} // namespace particle_pipeline_key

// The emitter's part of the pipeline key; codes outside their ranges are masked first (factors to
// zero, operations to add, billboard types above 2 to 2).
[[nodiscard]] std::uint32_t particle_emitter_key(const ParticleRenderData& data) noexcept;
// The view's part: `HDR`, and the sample count minus one in bits 26-31.
[[nodiscard]] std::uint32_t effect_view_key(bool hdr, std::uint32_t samples) noexcept;
// Shader defines, blend, depth and raster state of a key.
[[nodiscard]] PassPipelineDescriptor specialize_particle_pipeline(std::uint64_t key);

struct ExtractedParticleRenderData {
    engine::AssetId texture;
    std::vector<engine::Vec4> positions;
    std::vector<engine::Vec2> sizes;
    std::vector<engine::Vec4> colors;
    std::vector<engine::Vec4> textures;
    std::uint32_t key = 0;

    [[nodiscard]] auto streams() const { return std::tie(positions, sizes, colors, textures); }
};

struct ParticleBatch {
    engine::AssetId texture;
    BatchRange range;
    std::uint32_t key = 0;
};

struct ParticleMeta {
    GrowableBuffer<engine::Vec4> positions;
    GrowableBuffer<engine::Vec2> sizes;
    GrowableBuffer<engine::Vec4> colors;
    GrowableBuffer<engine::Vec4> textures;
    std::uint64_t total = 0;

    [[nodiscard]] auto streams() { return std::tie(positions, sizes, colors, textures); }
};

// Everything the pass keeps in the render world between frames.
using ParticleRenderState = BatchedPassState<ExtractedParticleRenderData, ParticleMeta, ParticleBatch>;

// Post-update, in the bounds set: refreshes the box of every emitter that has particles (in
// parallel on `pool` when it has two threads or more).
void compute_particles_aabb(engine::World& world, engine::TaskPool& pool);
void compute_particles_aabb_system(engine::World& world);

// Visible emitters whose material and texture are loaded.
void extract_particles(engine::World& main, std::vector<ExtractedParticleRenderData>& out);
// Packs the extracted particles into the staging lists, sorted by texture then key, and returns
// the batches; `meta.total` is the particle count. With no particles nothing changes.
std::vector<ParticleBatch> prepare_particles(std::vector<ExtractedParticleRenderData>& extracted, ParticleMeta& meta);

// Render hook: extract, prepare, upload and queue the batches for every view.
void render_particles(engine::World& main, engine::RenderWorld& render, engine::gpu::Device* device);

struct ParticleMaterialPlugin final : engine::Plugin {
    void build(engine::App& app) override;
};

struct ParticleRenderPlugin final : engine::Plugin {
    void build(engine::App& app) override;
};

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::compute_particles_aabb_system)
