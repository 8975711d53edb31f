#pragma once

// Bullet shapes for our collider descriptions. Internal to engine_physics (includes Bullet).

#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "engine/physics/components.hpp"
#include "engine/render/cpu/mesh.hpp"

namespace engine::physics_detail {

inline btVector3 to_bt(Vec3 v) noexcept {
    return {v.x, v.y, v.z};
}
inline Vec3 from_bt(const btVector3& v) noexcept {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion to_bt(Quat q) noexcept {
    return {q.x, q.y, q.z, q.w};
}
inline Quat from_bt(const btQuaternion& q) noexcept {
    return quat_from_xyzw(q.x(), q.y(), q.z(), q.w());
}

// The convex shape of a Cuboid, Ball or Capsule; null for a triangle mesh and for a size that is
// not finite (Bullet would spread it through the broadphase, and every query would go wrong).
std::unique_ptr<btConvexShape> make_convex_shape(const Collider& collider);

// A triangle mesh with its own copy of the data and its BVH. Triangles with an index out of range
// are dropped; `shape` is null when no triangle is left.
struct MeshShape {
    std::vector<float> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};
std::unique_ptr<MeshShape> make_mesh_shape(const TriMesh& mesh);

// The triangles of a mesh's positions: a list as indexed (or in vertex order without indices), a
// strip unrolled; other topologies and meshes without Vec3 positions give no triangles.
TriMesh tri_mesh_from_mesh(const Mesh& mesh);

// Whether `local` (a point in the collider's rotated frame, before scaling) lies inside the convex
// collider scaled by `scale`. False for a triangle mesh.
bool convex_contains(const Collider& collider, Vec3 scale, Vec3 local) noexcept;

// Volume of the unscaled collider, for a density of 1.
float collider_volume(const Collider& collider) noexcept;

} // namespace engine::physics_detail
