#include "engine/render/gpu_mesh.hpp"

#include <algorithm>
#include <type_traits>

#include <fmt/format.h>

namespace engine {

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
        std::visit(
            [&](const auto& v) {
                using T = typename std::decay_t<decltype(v)>::value_type;
                if constexpr (std::is_same_v<T, float>) {
                    a.format = gpu::VertexFormat::Float32;
                } else if constexpr (std::is_same_v<T, Vec2>) {
                    a.format = gpu::VertexFormat::Float32x2;
                } else if constexpr (std::is_same_v<T, Vec3>) {
                    a.format = gpu::VertexFormat::Float32x3;
                } else if constexpr (std::is_same_v<T, Vec4>) {
                    a.format = gpu::VertexFormat::Float32x4;
                } else if constexpr (std::is_same_v<T, std::array<std::uint16_t, 4>>) {
                    a.format = gpu::VertexFormat::Uint16x4;
                } else {
                    a.format = gpu::VertexFormat::Uint32;
                }
                a.buffer = gpu::Buffer::create(v.size() * sizeof(T), v.data());
            },
            values);
        out.attributes.push_back(std::move(a));
    }
    std::visit(
        [&](const auto& idx) {
            using V = std::decay_t<decltype(idx)>;
            if constexpr (!std::is_same_v<V, std::monostate>) {
                using T = typename V::value_type;
                out.index_format = sizeof(T) == 2 ? gpu::IndexFormat::Uint16 : gpu::IndexFormat::Uint32;
                out.index_count = static_cast<std::uint32_t>(idx.size());
                out.indices = gpu::Buffer::create(idx.size() * sizeof(T), idx.data());
            }
        },
        mesh.indices);
    const bool bad_index = std::visit(
        [&](const auto& idx) {
            using V = std::decay_t<decltype(idx)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return false;
            } else {
                return std::any_of(idx.begin(), idx.end(), [&](auto i) { return i >= out.vertex_count; });
            }
        },
        mesh.indices);
    if (bad_index) {
        return std::unexpected(
            vosk_core::Error(fmt::format("mesh index points past its {} vertices", out.vertex_count)));
    }
    return out;
}

} // namespace engine
