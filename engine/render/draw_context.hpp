#pragma once

// What a material's draw step sees: the device (push constants, extra bind groups), the prepared
// mesh with its vertex and index buffers already bound, the extracted item and the render world
// (its resources carry per-frame data such as push constants).

#include <cstdint>

#include "engine/gpu/device.hpp"
#include "engine/render/gpu_mesh.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_world.hpp"

namespace engine {

class DrawContext {
public:
    DrawContext(gpu::Device& device, const GpuMesh& mesh, const ExtractedMesh& item, const RenderWorld& world,
                PassKind pass = PassKind::Main) noexcept
        : device_(device), mesh_(mesh), item_(item), world_(world), pass_(pass) {}

    [[nodiscard]] gpu::Device& device() noexcept { return device_; }
    [[nodiscard]] gpu::StateCache& state() noexcept { return device_.state(); }
    [[nodiscard]] const GpuMesh& mesh() const noexcept { return mesh_; }
    [[nodiscard]] const ExtractedMesh& item() const noexcept { return item_; }
    [[nodiscard]] const RenderWorld& world() const noexcept { return world_; }
    // The main passes or the depth-only shadow pass.
    [[nodiscard]] PassKind pass() const noexcept { return pass_; }

    // The whole mesh, one instance.
    void draw_mesh() { draw_elements(0, mesh_.element_count()); }
    // Elements [first, first + count) (indices when the mesh has them, else vertices), clamped to
    // the mesh.
    void draw_elements(std::uint32_t first, std::uint32_t count);

private:
    gpu::Device& device_;
    const GpuMesh& mesh_;
    const ExtractedMesh& item_;
    const RenderWorld& world_;
    PassKind pass_;
};

} // namespace engine
