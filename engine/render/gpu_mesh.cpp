/*
 * Copies a CPU mesh into GPU buffers and answers lookups on the result. upload_mesh refuses a mesh
 * without vertices first, then fills the attribute buffers and the index buffer, and checks the
 * index values last against the vertex count it stored at the start.
 */
#include "engine/render/gpu_mesh.hpp"

#include <algorithm>
#include <type_traits>

#include <fmt/format.h>

#include "vosk-core/src/overloaded.hpp"

namespace engine {

// Null when the mesh lacks the attribute, which skinned() relies on. The pointer leads into the
// attributes vector and is valid only until that vector changes.
const GpuMeshAttribute* GpuMesh::attribute(std::uint32_t id) const noexcept {
    for (const GpuMeshAttribute& a : attributes) {
        if (a.id == id) {
            return &a;
        }
    }
    return nullptr;
}

std::vector<std::uint32_t> GpuMesh::attribute_ids() const {
    std::vector<std::uint32_t> ids;
    for (const GpuMeshAttribute& a : attributes) {
        ids.push_back(a.id);
    }
    return ids;
}

namespace {

// There is one lambda per element type and no catch-all, so a type added to VertexValues fails to
// compile until it is given a format here.
gpu::VertexFormat vertex_format(const VertexValues& values) noexcept {
    return std::visit(vosk_core::Overloaded{
                          [](const std::vector<float>&) { return gpu::VertexFormat::Float32; },
                          [](const std::vector<Vec2>&) { return gpu::VertexFormat::Float32x2; },
                          [](const std::vector<Vec3>&) { return gpu::VertexFormat::Float32x3; },
                          [](const std::vector<Vec4>&) { return gpu::VertexFormat::Float32x4; },
                          [](const std::vector<std::array<std::uint16_t, 4>>&) { return gpu::VertexFormat::Uint16x4; },
                          [](const std::vector<std::uint32_t>&) { return gpu::VertexFormat::Uint32; },
                      },
                      values);
}

} // namespace

vosk_core::Result<GpuMesh> upload_mesh(const Mesh& mesh) {
    GpuMesh out;
    out.topology = mesh.topology;
    out.vertex_count = static_cast<std::uint32_t>(mesh.vertex_count());
    if (out.vertex_count == 0) {
        return std::unexpected(vosk_core::Error("mesh has no vertices"));
    }
    for (const auto& [id, values] : mesh.attributes) {
        GpuMeshAttribute a;
        a.id = id;
        a.format = vertex_format(values);
        // sizeof does not evaluate v.front(), so it yields just the element size: 100 entries of
        // four 16-bit values make 100 * 8 = 800 bytes.
        a.buffer = std::visit([](const auto& v) { return gpu::Buffer::create(v.size() * sizeof(v.front()), v.data()); },
                              values);
        out.attributes.push_back(std::move(a));
    }
    std::visit(vosk_core::Overloaded{
                   [](std::monostate) {}, // drawn in vertex order
                   [&](const auto& idx) {
                       using T = typename std::decay_t<decltype(idx)>::value_type;
                       // The format follows the element width, so it matches the bytes uploaded
                       // below: two bytes give Uint16, anything else Uint32.
                       out.index_format = sizeof(T) == 2 ? gpu::IndexFormat::Uint16 : gpu::IndexFormat::Uint32;
                       out.index_count = static_cast<std::uint32_t>(idx.size());
                       out.indices = gpu::Buffer::create(idx.size() * sizeof(T), idx.data());
                   },
               },
               mesh.indices);
    const bool bad_index =
        std::visit(vosk_core::Overloaded{
                       [](std::monostate) { return false; },
                       [&](const auto& idx) {
                           // Indices count from 0, so with 4 vertices index 3 passes and index 4
                           // is refused.
                           return std::any_of(idx.begin(), idx.end(), [&](auto i) { return i >= out.vertex_count; });
                       },
                   },
                   mesh.indices);
    if (bad_index) {
        return std::unexpected(
            vosk_core::Error(fmt::format("mesh index points past its {} vertices", out.vertex_count)));
    }
    return out;
}

} // namespace engine
