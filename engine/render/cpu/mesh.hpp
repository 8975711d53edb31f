#pragma once

// A CPU-side mesh: vertex attributes keyed by a u32 id (the standard ids below, or any custom id a
// loader defines) and optional u16 or u32 indices. Plain data; not thread-safe.

#include <array>
#include <cstdint>
#include <map>
#include <variant>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

enum class PrimitiveTopology : std::uint8_t { TriangleList, TriangleStrip, LineList, LineStrip, PointList };

// The standard attribute ids; custom ids are any other u32.
namespace mesh_attribute {
inline constexpr std::uint32_t Position = 0;
inline constexpr std::uint32_t Normal = 1;
inline constexpr std::uint32_t Uv0 = 2;
inline constexpr std::uint32_t Uv1 = 3;
inline constexpr std::uint32_t Uv2 = 4;
inline constexpr std::uint32_t Uv3 = 5;
inline constexpr std::uint32_t Color = 6;
inline constexpr std::uint32_t Tangent = 7;
inline constexpr std::uint32_t JointIndex = 8;
inline constexpr std::uint32_t JointWeight = 9;
} // namespace mesh_attribute

using VertexValues = std::variant<std::vector<float>, std::vector<Vec2>, std::vector<Vec3>, std::vector<Vec4>,
                                  std::vector<std::array<std::uint16_t, 4>>, std::vector<std::uint32_t>>;

using MeshIndices = std::variant<std::monostate, std::vector<std::uint16_t>, std::vector<std::uint32_t>>;

struct Mesh {
    PrimitiveTopology topology = PrimitiveTopology::TriangleList;
    std::map<std::uint32_t, VertexValues> attributes;
    MeshIndices indices;

    void insert_attribute(std::uint32_t id, VertexValues values) { attributes.insert_or_assign(id, std::move(values)); }
    [[nodiscard]] const VertexValues* attribute(std::uint32_t id) const noexcept {
        auto it = attributes.find(id);
        return it == attributes.end() ? nullptr : &it->second;
    }
    // The length of the shortest attribute (0 without attributes).
    [[nodiscard]] std::size_t vertex_count() const noexcept;
    [[nodiscard]] std::size_t index_count() const noexcept;
};

} // namespace engine
