#pragma once

// The render core's GPU side: prepared meshes, images and materials, the pipeline cache, the
// per-frame uniform buffers, the shadow map and the main target, and the frame itself:
//   prepare (upload what the frame needs; a material may ask to be retried next frame)
//   → queue and sort the phases → shadow pass → per view: clear, opaque, alpha mask, transparent,
//   debug lines → resolve → (HDR only) bloom and tone mapping onto the 8-bit main target.
// One renderer per device; every call needs the device's context current (main thread).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "engine/asset/assets.hpp"
#include "engine/gpu/device.hpp"
#include "engine/gpu/render_target.hpp"
#include "engine/render/components.hpp"
#include "engine/render/cpu/image.hpp"
#include "engine/render/cpu/mesh.hpp"
#include "engine/render/gpu_images.hpp"
#include "engine/render/gpu_mesh.hpp"
#include "engine/render/material.hpp"
#include "engine/render/phases.hpp"
#include "engine/render/post_process.hpp"
#include "engine/render/render_world.hpp"

namespace engine {

using MaterialPrepareFn =
    std::function<vosk_core::Result<std::optional<PreparedMaterial>>(AssetId, MaterialPrepareContext&)>;

struct RendererStats {
    std::uint64_t draws = 0;
    std::uint64_t skipped_items = 0; // mesh or material not ready, or no pipeline
};

class Renderer {
public:
    struct Settings {
        std::uint32_t width = 64;
        std::uint32_t height = 64;
        std::uint32_t samples = 1;
        std::uint32_t shadow_map_size = 1024;
    };

    Renderer(gpu::Device& device, Settings settings);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer();

    void add_material_type(std::uint64_t type, std::unique_ptr<MaterialPipeline> pipeline);

    // Where prepare reads CPU assets from during `render` (pointers valid for that call).
    struct Sources {
        const Assets<Mesh>* meshes = nullptr;
        const Assets<Image>* images = nullptr;
        const AssetServer* server = nullptr;                  // load states: failed images get the white fallback
        std::map<std::uint64_t, MaterialPrepareFn> materials; // by material type hash
    };

    // Drops the prepared form of a changed or removed asset (mesh, image or material).
    void invalidate(AssetId id);
    // A new asset: an image that was answered with the white fallback drops the prepared materials.
    void created(AssetId id);

    // Draws one frame into the main target (sRGB RGBA8), which follows `resize`. The scene is
    // drawn with the render world's MSAA setting into the main target itself, or, when any view is
    // HDR, into a linear RGBA16F scene target, which the first HDR view's bloom and tone mapping
    // then bring onto the main target.
    void render(const RenderWorld& world, const Sources& sources);
    void resize(std::uint32_t width, std::uint32_t height);
    // A loaded image on the GPU for passes outside the phases (the GUI), uploaded on first use and
    // kept until invalidated; nullopt while it is not loaded. Needs the current context.
    std::optional<GpuImageView> image_view(const Handle<Image>& image, const Assets<Image>* images,
                                           ColorSpace space = ColorSpace::Srgb);

    [[nodiscard]] const gpu::RenderTarget& main_target() const noexcept { return *target_; }
    // What the phases draw into: the HDR scene target while a view is HDR, else the main target.
    [[nodiscard]] const gpu::RenderTarget& scene_target() const noexcept {
        return scene_target_ ? *scene_target_ : *target_;
    }
    [[nodiscard]] gpu::Device& device() noexcept { return device_; }
    [[nodiscard]] const RendererStats& stats() const noexcept { return stats_; }
    [[nodiscard]] const QueuedPhases& phases() const noexcept { return phases_; }
    [[nodiscard]] std::size_t prepared_material_count() const noexcept { return materials_.size(); }

    // The joint matrices of a frame, written into the joint buffer with each skin's range at an
    // aligned offset, once however many meshes share it (exposed for the skinning benchmark).
    void upload_joints(const RenderWorld& world);

private:
    struct PreparedEntry {
        PreparedMaterial material;
        MaterialPhaseInfo info;
    };
    struct PipelineKey {
        std::uint64_t material_type;
        std::uint64_t key;
        std::vector<std::uint32_t> attributes;
        PassKind pass;
        AlphaMode alpha_mode;
        bool receive_shadows;
        std::uint32_t samples;
        auto operator<=>(const PipelineKey&) const = default;
    };
    struct CachedPipeline {
        std::uint32_t program = 0;
        gpu::PipelineState state;
        std::vector<VertexInput> inputs;
    };
    class PrepareContext;

    void prepare(const RenderWorld& world, const Sources& sources);
    const CachedPipeline* pipeline(const ExtractedMesh& mesh, const PreparedEntry& material, const GpuMesh& gpu_mesh,
                                   PassKind pass);
    void write_frame_uniforms(const RenderWorld& world);
    void draw_item(const RenderWorld& world, const PhaseItem& item, PassKind pass, std::size_t view_slot);
    void draw_lines(const RenderWorld& world, std::size_t view_slot);
    void ensure_target(std::uint32_t samples, bool hdr);

    gpu::Device& device_;
    Settings settings_;
    std::optional<gpu::RenderTarget> target_;
    std::optional<gpu::RenderTarget> scene_target_; // HDR only
    PostProcess post_process_;
    std::optional<gpu::RenderTarget> shadow_map_;
    std::map<std::uint64_t, std::unique_ptr<MaterialPipeline>> pipelines_;
    std::map<AssetId, GpuMesh> meshes_;
    std::set<AssetId> failed_meshes_;
    GpuImages images_;
    std::map<AssetId, PreparedEntry> materials_;
    std::map<PipelineKey, vosk_core::Result<CachedPipeline>> pipeline_cache_;
    QueuedPhases phases_;
    std::size_t uniform_align_ = 256;
    gpu::Buffer view_buffer_;
    gpu::Buffer lights_buffer_;
    gpu::Buffer mesh_buffer_;
    gpu::Buffer joint_buffer_;
    gpu::Buffer line_buffer_;
    std::vector<std::uint8_t> staging_;
    std::vector<std::size_t> joint_offsets_;   // per RenderWorld mesh
    std::vector<std::size_t> uploaded_joints_; // by offset into RenderWorld::joints
    RendererStats stats_;
};

} // namespace engine
