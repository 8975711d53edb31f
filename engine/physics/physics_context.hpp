#pragma once

// The collision world and its scene queries (the resource `PhysicsContext`). Queries see the state
// of the last sync (`PhysicsSet::Sync`), not transforms changed since. Bullet stays behind the
// implementation. Not thread-safe: one thread at a time, queries included (they are const but share
// Bullet's scratch state).

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/math.hpp"
#include "engine/ecs/entity.hpp"
#include "engine/physics/components.hpp"
#include "engine/physics/query_filter.hpp"

namespace engine {

struct RayHit {
    Entity entity;
    float toi = 0.0f; // the hit is at origin + dir × toi
};

// One collider as the sync hands it over.
struct ColliderDesc {
    const Collider* collider = nullptr;
    std::optional<RigidBody> body; // none: a fixed collision object
    CollisionGroups groups;
    Restitution restitution;
};

class PhysicsContext {
public:
    PhysicsContext();
    PhysicsContext(PhysicsContext&&) noexcept;
    PhysicsContext& operator=(PhysicsContext&&) noexcept;
    ~PhysicsContext();

    // Rays are cut at 2×10⁵ m for float precision; toi keeps the caller's scale. Not solid: a ray
    // that starts inside a shape hits where it leaves it. Solid: it hits at toi 0.
    [[nodiscard]] std::optional<RayHit> ray_cast(Vec3 origin, Vec3 dir, float max_toi, bool solid,
                                                 const QueryFilter& filter) const;
    // Sweeps a convex shape (not a TriMesh) from `position` along `velocity` up to `max_toi`.
    // A shape that already overlaps a collider at the start is reported as Bullet finds it (not
    // guaranteed either way).
    [[nodiscard]] std::optional<RayHit> shape_cast(Vec3 position, Quat rotation, Vec3 velocity, const Collider& shape,
                                                   float max_toi, const QueryFilter& filter) const;
    // Visits each collider that intersects the shape once, in the order found, until `fn` returns false.
    void for_each_overlap(Vec3 position, Quat rotation, const Collider& shape, const QueryFilter& filter,
                          const std::function<bool(Entity)>& fn) const;

    // ---- Used by the sync and step systems ----

    // Creates or rebuilds the object of `entity` at `pose`.
    void insert(Entity entity, const ColliderDesc& desc, const Affine3& pose);
    // Moves an existing object; false when the entity has none.
    bool set_pose(Entity entity, const Affine3& pose);
    // The pose last given by `insert`, `set_pose` or `record_pose`.
    [[nodiscard]] std::optional<Affine3> pose(Entity entity) const;
    // Notes a pose the body already has (written back by the step), so the sync does not move it.
    void record_pose(Entity entity, const Affine3& pose);
    void remove(Entity entity);
    [[nodiscard]] bool contains(Entity entity) const;
    [[nodiscard]] std::size_t size() const;
    // Triangle-mesh shapes (BVHs) in use; colliders of one SharedTriMesh count once.
    [[nodiscard]] std::size_t mesh_shape_count() const;

    void set_gravity(Vec3 gravity);
    // Advances the simulation by `dt` in fixed steps of `fixed_dt` (at most 4 per call).
    void step(float dt, float fixed_dt);
    // Calls fn(entity, translation, rotation) for every awake dynamic body.
    void for_each_dynamic(const std::function<void(Entity, Vec3, Quat)>& fn) const;

    // Calls fn(start, end, colour) for each wireframe line of every collider, as Bullet draws it.
    void debug_draw(const std::function<void(Vec3, Vec3, Vec3)>& line) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
