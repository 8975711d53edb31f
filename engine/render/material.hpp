#pragma once

// The material framework. A material type M (an asset) provides:
//   AlphaMode alpha_mode() const;                 which main phase its items go to
//   float depth_bias() const;                     added to the sort distance (opaque: larger first)
//   vosk_core::Result<std::optional<PreparedMaterial>> prepare(MaterialPrepareContext&) const;
//       its bind group 1 and pipeline key; nullopt means "retry next update" (a texture is not
//       on the GPU yet), and the entities using it are not drawn until it succeeds
//   static std::unique_ptr<MaterialPipeline> pipeline();
// `add_material<M>(app)` (render_plugin.hpp) registers the asset type, its extraction and its
// pipeline. Pipelines are specialised per (material type, key, mesh layout, pass, target) and cached.
//
// Bind groups seen by every material shader: 0 = view (binding 0 view uniform, 1 lights, 2 shadow
// map), 1 = material, 2 = mesh (binding 0 model matrices, 1 joint matrices when skinned); GLSL
// chunks "engine/view" and "engine/mesh" declare them. A material may bind group 3 and push
// constants in its draw step.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/asset/handle.hpp"
#include "engine/gpu/bind_group.hpp"
#include "engine/gpu/buffer.hpp"
#include "engine/gpu/pipeline_state.hpp"
#include "engine/gpu/shader_library.hpp"
#include "engine/render/cpu/image.hpp"
#include "vosk-core/src/expected.hpp"

namespace engine {

namespace gpu {
class Device;
}

enum class AlphaMode : std::uint8_t { Opaque, Mask, Blend };
enum class PassKind : std::uint8_t { Main, Shadow };

struct PreparedMaterial {
    AlphaMode alpha_mode = AlphaMode::Opaque;
    float depth_bias = 0.0f;
    std::uint64_t key = 0;
    gpu::BindGroup bind_group;
    std::vector<gpu::Buffer> buffers; // owned by the prepared material (uniforms)
};

// What a prepared image gives a bind group.
struct GpuImageView {
    std::uint32_t texture = 0;
    std::uint32_t sampler = 0;
};

class MaterialPrepareContext {
public:
    virtual ~MaterialPrepareContext() = default;
    virtual gpu::Device& device() = 0;
    // The image on the GPU with its own sampler, sampled as `space` asks (colour images as sRGB,
    // data such as light maps as stored; floating-point images ignore it). The 1×1 white fallback
    // for the empty handle and for an image whose load failed, that was unloaded or that cannot be
    // uploaded; nullopt while it is still loading (prepare should then retry). An image that
    // arrives after the fallback was handed out drops the prepared materials, so they bind it.
    virtual std::optional<GpuImageView> image(const Handle<Image>& image, ColorSpace space) = 0;
    // The same, with the white fallback while the image is loading too (no retry).
    GpuImageView image_or_white(const Handle<Image>& handle, ColorSpace space) {
        return image(handle, space).value_or(white());
    }
    // One 2D array texture (sampler2DArray) whose layer i shows layers[i], for materials that
    // index many images of one size in one draw (terrain tiles, water frames). Empty handles and
    // images that failed or were unloaded give white layers. Images of one format, size and mip
    // count keep their bytes (BC stays compressed); otherwise every layer is decoded to RGBA8,
    // resized to the first present image's size and given a full mip chain (build_image_array).
    // The texture is built once per (list, space) and rebuilt when one of its images changes or
    // arrives late; nullopt while any image is still loading. The sampler is the default image
    // sampler (repeat, trilinear); materials with other addressing bind their own.
    virtual std::optional<GpuImageView> image_array(std::span<const Handle<Image>> layers, ColorSpace space) = 0;
    // The 1×1 white image with a repeat, linear sampler.
    virtual GpuImageView white() = 0;
};

// The mesh attributes a pipeline reads: attribute id → shader location.
struct VertexInput {
    std::uint32_t attribute = 0;
    std::uint32_t location = 0;
    bool operator==(const VertexInput&) const = default;
};

struct SpecializeInput {
    std::uint64_t key = 0;
    PassKind pass = PassKind::Main;
    AlphaMode alpha_mode = AlphaMode::Opaque;
    bool skinned = false;                       // the mesh has joints and weights; "SKINNED" is already defined
    bool receive_shadows = true;                // false for entities marked NoShadowReceive
    std::vector<std::uint32_t> mesh_attributes; // ids the mesh has, sorted
};

struct SpecializedPipeline {
    std::uint64_t module = 0;
    gpu::ShaderDefines defines;
    gpu::PipelineState state; // vertex_layout is filled in by the engine from `inputs`
    std::vector<VertexInput> inputs;
};

class DrawContext;
struct PhaseItem;

class MaterialPipeline {
public:
    virtual ~MaterialPipeline() = default;
    // The error (a missing attribute, …) skips the items and is logged once per pipeline.
    virtual vosk_core::Result<SpecializedPipeline> specialize(const SpecializeInput& input) = 0;
    // The draw step after the pipeline and groups 0-2 are bound; the default draws the whole mesh.
    virtual void draw(DrawContext& ctx, const PhaseItem& item);
};

} // namespace engine
