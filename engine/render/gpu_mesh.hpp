#pragma once

// A mesh on the GPU: one buffer per attribute (so any subset can feed a pipeline) and an optional
// index buffer. Needs the current context.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/gpu/buffer.hpp"
#include "engine/gpu/pipeline_state.hpp"
#include "engine/gpu/state_cache.hpp"
#include "engine/render/cpu/mesh.hpp"
#include "vosk-core/src/expected.hpp"

namespace engine {

struct GpuMeshAttribute {
    std::uint32_t id = 0;
    gpu::VertexFormat format = gpu::VertexFormat::Float32x3;
    gpu::Buffer buffer;
};

struct GpuMesh {
    std::vector<GpuMeshAttribute> attributes; // sorted by id
    std::optional<gpu::Buffer> indices;
    gpu::IndexFormat index_format = gpu::IndexFormat::Uint32;
    std::uint32_t vertex_count = 0;
    std::uint32_t index_count = 0;
    PrimitiveTopology topology = PrimitiveTopology::TriangleList;

    [[nodiscard]] const GpuMeshAttribute* attribute(std::uint32_t id) const noexcept;
    [[nodiscard]] std::vector<std::uint32_t> attribute_ids() const;
    [[nodiscard]] bool skinned() const noexcept {
        return attribute(mesh_attribute::JointIndex) != nullptr && attribute(mesh_attribute::JointWeight) != nullptr;
    }
    // Indices when there are any, else vertices.
    [[nodiscard]] std::uint32_t element_count() const noexcept { return indices ? index_count : vertex_count; }
};

// Errors: no vertices; an index that points past the vertices.
vosk_core::Result<GpuMesh> upload_mesh(const Mesh& mesh);

} // namespace engine
