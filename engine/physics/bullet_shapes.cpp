/*
 * Turns collider descriptions into Bullet shapes and answers simple geometric questions about
 * them. Cuboids, balls and capsules become convex shapes, while triangle data is filtered, copied
 * and given a BVH in a block that owns everything Bullet points at. Render meshes are first
 * reduced to plain triangle data, which can then take the same path. The containment and volume
 * functions work on the descriptions alone and must agree with the sizes the Bullet shapes are
 * built with.
 */
#include "engine/physics/bullet_shapes.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "vosk-core/src/overloaded.hpp"

namespace engine::physics_detail {

std::unique_ptr<btConvexShape> make_convex_shape(const Collider& collider) {
    // Sizes are checked before a Bullet shape exists. Triangle meshes pass here through the
    // generic case and get their null from the second visit.
    const bool finite =
        std::visit(vosk_core::Overloaded{
                       [](const Cuboid& c) { return is_finite(c.half_extents); },
                       [](const Ball& b) { return std::isfinite(b.radius); },
                       [](const Capsule& c) { return std::isfinite(c.half_height) && std::isfinite(c.radius); },
                       [](const auto&) { return true; },
                   },
                   collider.shape);
    if (!finite) {
        return nullptr;
    }
    return std::visit(
        vosk_core::Overloaded{
            [](const Cuboid& c) -> std::unique_ptr<btConvexShape> {
                // Bullet's box also takes half extents, so nothing is doubled here, unlike the
                // capsule's height below.
                return std::make_unique<btBoxShape>(to_bt(c.half_extents));
            },
            [](const Ball& b) -> std::unique_ptr<btConvexShape> { return std::make_unique<btSphereShape>(b.radius); },
            [](const Capsule& c) -> std::unique_ptr<btConvexShape> {
                // Bullet wants the distance between the two cap centres, without the caps. A
                // half_height of 0.5 gives 1.0; with radius 0.5 the capsule is 2.0 tall.
                return std::make_unique<btCapsuleShape>(c.radius, 2.0f * c.half_height);
            },
            [](const TriMesh&) -> std::unique_ptr<btConvexShape> { return nullptr; },
            [](const SharedTriMesh&) -> std::unique_ptr<btConvexShape> { return nullptr; },
        },
        collider.shape);
}

std::unique_ptr<MeshShape> make_mesh_shape(const TriMesh& mesh) {
    auto out = std::make_unique<MeshShape>();
    out->vertices.reserve(mesh.vertices.size() * 3);
    for (const Vec3& v : mesh.vertices) {
        out->vertices.insert(out->vertices.end(), {v.x, v.y, v.z});
    }
    const std::size_t n = mesh.vertices.size();
    // A corner at infinity would make the bounds of the whole mesh useless to Bullet.
    const auto usable = [&](std::uint32_t v) { return v < n && is_finite(mesh.vertices[v]); };
    // Leftover indices that do not fill a triangle are ignored: 7 indices give 2 triangles. The
    // vertices were copied in full, so the indices that are kept need no renumbering.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        if (usable(a) && usable(b) && usable(c)) {
            out->indices.insert(out->indices.end(), {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
        }
    }
    // The block is returned with a null `shape`, so callers test that member and not the pointer
    // they get.
    if (out->indices.empty()) {
        return out;
    }
    // Bullet stores these addresses and copies nothing. The two vectors must not grow or be
    // replaced from here on, and they live in the heap block with the shape so that they last as
    // long as it does.
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(out->indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(out->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(n);
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(out->vertices.data());
    part.m_vertexStride = 3 * sizeof(float);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    out->array = std::make_unique<btTriangleIndexVertexArray>();
    out->array->addIndexedMesh(part, PHY_INTEGER);
    // The shape keeps a raw pointer to `array`. It is declared after it in MeshShape and so is
    // destroyed first. The flag turns on Bullet's compressed BVH nodes.
    out->shape = std::make_unique<btBvhTriangleMeshShape>(out->array.get(), true);
    return out;
}

TriMesh tri_mesh_from_mesh(const Mesh& mesh) {
    TriMesh out;
    const VertexValues* positions = mesh.attribute(mesh_attribute::Position);
    const auto* vertices = positions != nullptr ? std::get_if<std::vector<Vec3>>(positions) : nullptr;
    if (vertices == nullptr) {
        return out;
    }
    // The vertex order to draw in, whichever index type the mesh has; without indices it is 0, 1,
    // 2 and so on.
    std::vector<std::uint32_t> order;
    std::visit(vosk_core::Overloaded{
                   [&](std::monostate) {
                       order.resize(vertices->size());
                       for (std::size_t i = 0; i < order.size(); ++i) {
                           order[i] = static_cast<std::uint32_t>(i);
                       }
                   },
                   [&](const std::vector<std::uint16_t>& indices) { order.assign(indices.begin(), indices.end()); },
                   [&](const std::vector<std::uint32_t>& indices) { order = indices; },
               },
               mesh.indices);
    if (mesh.topology == PrimitiveTopology::TriangleList) {
        out.indices = std::move(order);
    } else if (mesh.topology == PrimitiveTopology::TriangleStrip) {
        // A strip of n indices gives n - 2 triangles: 0, 1, 2, 3 becomes (0, 1, 2) and (1, 2, 3).
        // Every second one is wound the other way, which does no harm because TriMesh is
        // two-sided.
        for (std::size_t i = 2; i < order.size(); ++i) {
            out.indices.insert(out.indices.end(), {order[i - 2], order[i - 1], order[i]});
        }
    }
    if (!out.indices.empty()) {
        out.vertices = *vertices;
    }
    return out;
}

bool convex_contains(const Collider& collider, Vec3 scale, Vec3 p) noexcept {
    // These shapes are symmetric about their centre, so mirroring changes nothing and only the
    // size of the scale counts.
    const Vec3 s = glm::abs(scale);
    return std::visit(vosk_core::Overloaded{
                          [&](const Cuboid& c) {
                              const Vec3 h = c.half_extents * s;
                              return std::abs(p.x) <= h.x && std::abs(p.y) <= h.y && std::abs(p.z) <= h.z;
                          },
                          [&](const Ball& b) { return glm::length(p) <= b.radius * s.x; },
                          [&](const Capsule& c) {
                              const float hh = c.half_height * s.y;
                              // The point of the capsule's inner segment nearest to p. With both
                              // sizes 0.5 and scale 1, p = (0, 0.9, 0) gives y = 0.5, a distance
                              // of 0.4, and so lies inside.
                              const Vec3 axis(0.0f, std::clamp(p.y, -hh, hh), 0.0f);
                              return glm::length(p - axis) <= c.radius * s.x;
                          },
                          [](const TriMesh&) { return false; },
                          [](const SharedTriMesh&) { return false; },
                      },
                      collider.shape);
}

float collider_volume(const Collider& collider) noexcept {
    constexpr float pi = std::numbers::pi_v<float>;
    // Meshes count as 0. That never becomes a body's mass, because the physics context turns
    // dynamic meshes into fixed ones first.
    return std::visit(vosk_core::Overloaded{
                          [](const Cuboid& c) { return 8.0f * c.half_extents.x * c.half_extents.y * c.half_extents.z; },
                          [](const Ball& b) { return 4.0f / 3.0f * pi * b.radius * b.radius * b.radius; },
                          [](const Capsule& c) {
                              // A cylinder of height 2 * half_height plus the two caps, which make
                              // one full sphere. With both sizes 0.5 that is about 0.785 + 0.524 =
                              // 1.309.
                              return pi * c.radius * c.radius * 2.0f * c.half_height +
                                     4.0f / 3.0f * pi * c.radius * c.radius * c.radius;
                          },
                          [](const TriMesh&) { return 0.0f; },
                          [](const SharedTriMesh&) { return 0.0f; },
                      },
                      collider.shape);
}

} // namespace engine::physics_detail
