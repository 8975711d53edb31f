#pragma once

// What a material's draw step sees: the device (push constants, extra bind groups), the prepared
// mesh with its vertex and index buffers already bound, and the extracted item.

#include <cstdint>

#include "engine/gpu/device.hpp"
#include "engine/render/gpu_mesh.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_world.hpp"

namespace engine {

class DrawContext {
public:
    DrawContext(gpu::Device& device, const GpuMesh& mesh, const ExtractedMesh& item) noexcept
        : device_(device), mesh_(mesh), item_(item) {}

    [[nodiscard]] gpu::Device& device() noexcept { return device_; }
    [[nodiscard]] gpu::StateCache& state() noexcept { return device_.state(); }
    [[nodiscard]] const GpuMesh& mesh() const noexcept { return mesh_; }
    [[nodiscard]] const ExtractedMesh& item() const noexcept { return item_; }

    // The whole mesh, one instance.
    void draw_mesh() { draw_elements(0, mesh_.element_count()); }
    // Elements [first, first + count) (indices when the mesh has them, else vertices), clamped to
    // the mesh.
    void draw_elements(std::uint32_t first, std::uint32_t count);

private:
    gpu::Device& device_;
    const GpuMesh& mesh_;
    const ExtractedMesh& item_;
};

} // namespace engine
