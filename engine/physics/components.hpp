#pragma once

// Physics components. A `Collider` without a `RigidBody` is a fixed collision object that follows
// its entity's transform. Colliders take their pose and scale from the entity's world transform.
// `ColliderFromMesh` becomes a triangle-mesh `Collider` once its mesh has loaded.

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "engine/asset/handle.hpp"
#include "engine/core/math.hpp"

namespace engine {

struct Mesh;

enum class RigidBody { Fixed, Dynamic, KinematicPosition };

struct Cuboid {
    Vec3 half_extents{0.5f};
    bool operator==(const Cuboid&) const = default;
};
struct Ball {
    float radius = 0.5f;
    bool operator==(const Ball&) const = default;
};
// Along the local Y axis: a segment of half length `half_height` swept by `radius`.
struct Capsule {
    float half_height = 0.5f;
    float radius = 0.5f;
    bool operator==(const Capsule&) const = default;
};
// Two-sided triangles; indices are three per triangle. Triangles with an index past the vertices
// or a corner that is not finite are left out.
struct TriMesh {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;
    bool operator==(const TriMesh&) const = default;
};

// A triangle mesh that many colliders share: the physics world builds its BVH once for all
// colliders that hold the same mesh (equal pointers), however each of them is scaled.
struct SharedTriMesh {
    std::shared_ptr<const TriMesh> mesh;
    bool operator==(const SharedTriMesh&) const = default;
};

struct Collider {
    std::variant<Cuboid, Ball, Capsule, TriMesh, SharedTriMesh> shape;
    bool operator==(const Collider&) const = default;
};

// Replaced by `Collider{SharedTriMesh}` (one TriMesh per mesh asset) once the mesh is in
// `Assets<Mesh>`: triangle lists and strips give their triangles, other topologies none. Until then
// the entity has no collider; a mesh that never loads leaves it waiting.
struct ColliderFromMesh {
    Handle<Mesh> mesh;
};

// Two groups meet when each membership shares a bit with the other's filter. An entity without it
// is a member of every group and meets every filter.
struct CollisionGroups {
    std::uint32_t memberships = 0xFFFFFFFFu;
    std::uint32_t filter = 0xFFFFFFFFu;
    bool operator==(const CollisionGroups&) const = default;
};

// How two restitution coefficients combine; when the rules differ, the later one in this list wins.
enum class CombineRule : std::uint8_t { Average, Min, Multiply, Max };

struct Restitution {
    float coefficient = 0.0f;
    CombineRule combine = CombineRule::Average;
    bool operator==(const Restitution&) const = default;
};

// A pre-inserted config wins over the plugin's default.
struct PhysicsConfig {
    bool simulation_active = false; // steps bodies and writes their poses back
    bool query_active = true;       // keeps the query state in step with the colliders
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    float fixed_dt = 1.0f / 60.0f;
};

} // namespace engine
