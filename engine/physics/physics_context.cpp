/*
 * Keeps a Bullet world in step with the colliders of entities and answers ray, sweep and overlap
 * queries against it. Inserting builds a shape and a body for an entity, stores both in a record
 * keyed by the entity's bits, and gives the body a pointer to that record and the entity's id.
 * Queries go through Bullet callbacks that use these to filter candidates and to name what was
 * hit. Poses are set from outside or moved by stepping; the pose kept in the record changes only
 * when a caller sets or records one.
 */
#include "engine/physics/physics_context.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/bullet_shapes.hpp"

namespace engine {

using namespace physics_detail;

namespace {

// Beyond this a float ray loses the precision Bullet's tests need.
constexpr float max_ray_length = 2.0e5f;

// Reverses what insert stores: index and generation travel through Bullet's int fields, and
// casting them back restores the same bits.
Entity entity_of(const btCollisionObject* o) noexcept {
    return Entity(static_cast<std::uint32_t>(o->getUserIndex()), static_cast<std::uint32_t>(o->getUserIndex2()));
}

// Position and rotation only; scale belongs to the shape. Normalizing takes out the drift a
// rotation may have picked up.
btTransform bt_transform(Vec3 t, Quat r) {
    return btTransform(to_bt(glm::normalize(r)), to_bt(t));
}

} // namespace

struct PhysicsContext::Impl {
    // Everything one entity has in the world. Members are destroyed from the last up, and that
    // order is needed: the body points at `shape`, and a scaled mesh shape points into `mesh`.
    struct Object {
        Collider collider;
        // Empty for a collider without a RigidBody, which is then treated as static.
        std::optional<RigidBody> body;
        CollisionGroups groups;
        // The last pose set or recorded by a caller. Stepping moves the Bullet body but not this.
        Affine3 pose;
        Vec3 scale{1.0f};
        std::shared_ptr<MeshShape> mesh; // shared by every object of one SharedTriMesh
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btRigidBody> object;
    };

    // The world holds pointers to the four members before it, so it must stay declared after them:
    // it is then built last and destroyed first.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::unordered_map<std::uint64_t, Object> objects; // nodes stay put: objects point at them
    // One BVH per shared mesh while an object uses it. A key's mesh outlives its entry's shape,
    // because every object holding the shape also holds the mesh (in its collider copy).
    std::map<const TriMesh*, std::weak_ptr<MeshShape>> shared_meshes;

    // Finds the BVH by the address of the mesh, so two equal meshes at different addresses get one
    // each. The map holds weak pointers: the returned pointer is what keeps a new shape alive.
    std::shared_ptr<MeshShape> shared_mesh_shape(const SharedTriMesh& shared) {
        if (auto found = shared_meshes.find(shared.mesh.get()); found != shared_meshes.end()) {
            // An entry may have outlived its shape. The lock then fails and the shape is built
            // again, which also covers a new mesh that got the address of an old one.
            if (std::shared_ptr<MeshShape> shape = found->second.lock()) {
                return shape;
            }
        }
        // Cleaning up on the building path keeps dead entries from piling up without a hook in
        // remove.
        std::erase_if(shared_meshes, [](const auto& entry) { return entry.second.expired(); });
        std::shared_ptr<MeshShape> shape = make_mesh_shape(*shared.mesh);
        shared_meshes[shared.mesh.get()] = shape;
        return shape;
    }

    Impl() { world.setGravity(btVector3(0.0f, -9.81f, 0.0f)); }
    ~Impl() {
        // `objects` is declared after `world` and so is destroyed before it. The bodies must leave
        // the world here, or it would be torn down holding pointers to freed ones.
        for (auto& [bits, o] : objects) {
            world.removeRigidBody(o.object.get());
        }
    }

    // Valid only for bodies that insert has registered, since it relies on the user pointer set
    // there.
    static const Object& record(const btCollisionObject* o) noexcept {
        return *static_cast<const Object*>(o->getUserPointer());
    }

    // The filter shared by the query callbacks, which replaces Bullet's own group test. The
    // predicate comes last, so it is called only for objects that passed the other conditions.
    static bool passes(const btCollisionObject* o, const QueryFilter& filter) {
        const Entity e = entity_of(o);
        if (filter.groups) {
            const CollisionGroups& g = record(o).groups;
            // Both directions must match. A query with memberships 0b01 and filter 0b10 meets an
            // object with memberships 0b10 and filter 0b01, but not one with filter 0b10, because
            // 0b01 & 0b10 is 0.
            if ((filter.groups->memberships & g.filter) == 0 || (g.memberships & filter.groups->filter) == 0) {
                return false;
            }
        }
        if ((filter.exclude_collider && *filter.exclude_collider == e) ||
            (filter.exclude_rigid_body && *filter.exclude_rigid_body == e)) {
            return false;
        }
        return !filter.predicate || filter.predicate(e);
    }

    // Applies pose and scale to an object's Bullet state.
    static void place(Object& o, const Affine3& pose) {
        // Does not refresh the object's bounds in the broadphase. insert calls this before the
        // body is added, and set_pose updates the bounds afterwards.
        const ScaleRotationTranslation srt = pose.to_scale_rotation_translation();
        o.pose = pose;
        o.scale = glm::abs(srt.scale);
        o.shape->setLocalScaling(to_bt(o.scale));
        const btTransform t = bt_transform(srt.translation, srt.rotation);
        o.object->setWorldTransform(t);
        // Both transforms get the same value, so the move is a jump and Bullet finds no motion
        // between the two to turn into a velocity.
        o.object->setInterpolationWorldTransform(t);
    }

    // Closest hit of a ray. A convex shape that holds the origin is handled in `needsCollision`
    // (Bullet's own test is unreliable there): toi 0 when solid, else where the ray leaves it,
    // found by casting back from the ray's end against that object alone.
    struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
        RayCallback(const btVector3& from, const btVector3& to, const QueryFilter& f, bool s)
            : ClosestRayResultCallback(from, to), filter(&f), solid(s) {}

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (!passes(o, *filter)) {
                return false;
            }
            const Object& rec = record(o);
            const btTransform& t = o->getWorldTransform();
            // Into the object's rotated frame: the transpose of a rotation matrix is its inverse.
            // The scale is not undone, because convex_contains applies it to the sizes instead.
            const Vec3 local = from_bt(t.getBasis().transpose() * (m_rayFromWorld - t.getOrigin()));
            // Triangle meshes never contain a point, so they take Bullet's normal test.
            if (!convex_contains(rec.collider, rec.scale, local)) {
                return true;
            }
            float fraction = 0.0f;
            if (!solid) {
                // The shape is convex, so the first surface met on the way back from the end is
                // where the forward ray leaves it.
                btCollisionWorld::ClosestRayResultCallback back(m_rayToWorld, m_rayFromWorld);
                btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), m_rayToWorld),
                                                btTransform(btQuaternion::getIdentity(), m_rayFromWorld), o,
                                                o->getCollisionShape(), t, back);
                if (!back.hasHit()) {
                    return false; // the ray ends inside: it never leaves within reach
                }
                // Turns a fraction from the end into one from the start: a hit 0.25 of the way
                // back lies at 0.75 of the ray.
                fraction = 1.0f - back.m_closestHitFraction;
            }
            // The origin may be inside several overlapping shapes; the nearest result wins.
            if (!inside_hit || fraction < inside_fraction) {
                inside_hit = o;
                inside_fraction = fraction;
            }
            // Bullet must not test this object as well. Its hit is kept beside Bullet's own, and
            // ray_cast compares the two.
            return false;
        }

        const QueryFilter* filter;
        bool solid;
        // Mutable because Bullet declares needsCollision const, and that is where these are found.
        mutable const btCollisionObject* inside_hit = nullptr;
        mutable float inside_fraction = 0.0f;
    };

    // Adds filtering only; the base class keeps the nearest hit.
    struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
        SweepCallback(const btVector3& from, const btVector3& to, const QueryFilter& f)
            : ClosestConvexResultCallback(from, to), filter(&f) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return passes(static_cast<const btCollisionObject*>(proxy->m_clientObject), *filter);
        }
        const QueryFilter* filter;
    };

    // Collects the distinct entities that touch the query object, so the caller's function can run
    // after Bullet has finished.
    struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
        OverlapCallback(const btCollisionObject* q, const QueryFilter& f) : query(q), filter(&f) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return passes(static_cast<const btCollisionObject*>(proxy->m_clientObject), *filter);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                                 const btCollisionObjectWrapper* b, int, int) override {
            if (cp.getDistance() > 0.0f) {
                return 0; // near, not touching
            }
            // Bullet may hand over the pair in either order, so the query object is recognised by
            // address.
            const btCollisionObject* other =
                a->getCollisionObject() == query ? b->getCollisionObject() : a->getCollisionObject();
            const Entity e = entity_of(other);
            // One object can report several contact points but must be listed once.
            if (std::find(found.begin(), found.end(), e) == found.end()) {
                found.push_back(e);
            }
            return 0;
        }
        const btCollisionObject* query;
        const QueryFilter* filter;
        std::vector<Entity> found;
    };
};

PhysicsContext::PhysicsContext() : impl_(std::make_unique<Impl>()) {}
// The special members are defined here, where Impl is complete. A move hands over the heap block,
// so the addresses held by the world and the bodies stay valid.
PhysicsContext::PhysicsContext(PhysicsContext&&) noexcept = default;
PhysicsContext& PhysicsContext::operator=(PhysicsContext&&) noexcept = default;
PhysicsContext::~PhysicsContext() = default;

void PhysicsContext::insert(Entity entity, const ColliderDesc& desc, const Affine3& pose) {
    // Comes before the checks on purpose to know about: when the new collider is refused further
    // down, the entity ends up with none, not with its old one.
    remove(entity);
    const ScaleRotationTranslation srt = pose.to_scale_rotation_translation();
    if (!is_finite(srt.translation) || !is_finite(srt.rotation) || !is_finite(srt.scale)) {
        return; // Bullet cannot hold a non-finite pose; the collider waits for a usable one.
    }
    Impl::Object o;
    // The copy also holds on to a shared mesh, which keeps its address valid as a key in
    // shared_meshes.
    o.collider = *desc.collider;
    o.body = desc.body;
    o.groups = desc.groups;
    const auto* mesh = std::get_if<TriMesh>(&desc.collider->shape);
    const auto* shared = std::get_if<SharedTriMesh>(&desc.collider->shape);
    if (shared != nullptr && !shared->mesh) {
        return; // no mesh: nothing to collide with
    }
    if (mesh != nullptr || shared != nullptr) {
        o.mesh = shared != nullptr ? impl_->shared_mesh_shape(*shared) : make_mesh_shape(*mesh);
        if (!o.mesh->shape) {
            return; // no usable triangle
        }
        // A thin wrapper with a scale of its own around the common BVH, so objects that share a
        // mesh can differ in size.
        o.shape = std::make_unique<btScaledBvhTriangleMeshShape>(o.mesh->shape.get(), btVector3(1, 1, 1));
        // Changes the record as well, so for_each_dynamic does not report such an entity.
        if (o.body == RigidBody::Dynamic) {
            o.body = RigidBody::Fixed; // Bullet moves no triangle meshes
        }
    } else {
        o.shape = make_convex_shape(*desc.collider);
        if (!o.shape) {
            return; // a size that is not finite: nothing to collide with
        }
    }
    const Vec3 s = glm::abs(srt.scale);
    // Must happen before the inertia is computed, which depends on the scaled size.
    o.shape->setLocalScaling(to_bt(s));
    const bool dynamic = o.body == RigidBody::Dynamic;
    // Density 1 times the scaled volume: a cuboid with half extents 0.5 and scale (2, 1, 1) has
    // mass 2. The lower limit matters because Bullet takes a mass of 0 to mean a static body.
    const float mass = dynamic ? std::max(collider_volume(o.collider) * s.x * s.y * s.z, 1e-6f) : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (dynamic) {
        o.shape->calculateLocalInertia(mass, inertia);
    }
    // There is no motion state (the null argument), so poses are read from and written to the
    // body's world transform directly.
    o.object =
        std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, o.shape.get(), inertia));
    if (o.body == RigidBody::KinematicPosition) {
        o.object->setCollisionFlags(o.object->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A kinematic body is moved from outside, so it must not fall asleep between moves.
        o.object->setActivationState(DISABLE_DEACTIVATION);
    } else if (!dynamic) {
        o.object->setCollisionFlags(o.object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    }
    o.object->setRestitution(desc.restitution.coefficient);
    o.object->setUserIndex(static_cast<int>(entity.index()));
    o.object->setUserIndex2(static_cast<int>(entity.generation()));
    o.object->setUserIndex3(static_cast<int>(desc.restitution.combine));
    // The body's user pointer can be set only now, because the record has its final address once
    // it is in the map. Shape and body live on the heap, so moving the record leaves the body's
    // pointer to its shape intact.
    auto [it, inserted] = impl_->objects.emplace(entity.to_bits(), std::move(o));
    Impl::Object& stored = it->second;
    stored.object->setUserPointer(&stored);
    // Placed before it is added, so the broadphase takes its bounds from the right pose.
    Impl::place(stored, pose);
    // Bullet's group and mask are ints; the bit patterns are what count.
    impl_->world.addRigidBody(stored.object.get(), static_cast<int>(desc.groups.memberships),
                              static_cast<int>(desc.groups.filter));
}

// The result tells whether the entity has a collider, not whether the pose was used: a non-finite
// pose is ignored and still gives true.
bool PhysicsContext::set_pose(Entity entity, const Affine3& pose) {
    const auto it = impl_->objects.find(entity.to_bits());
    if (it == impl_->objects.end()) {
        return false;
    }
    const ScaleRotationTranslation srt = pose.to_scale_rotation_translation();
    if (!is_finite(srt.translation) || !is_finite(srt.rotation) || !is_finite(srt.scale)) {
        return true; // keeps its last usable pose
    }
    Impl::place(it->second, pose);
    // A sleeping body would otherwise hang at its new place until something woke it. Its
    // velocities are not changed.
    if (it->second.body == RigidBody::Dynamic) {
        it->second.object->activate(true);
    }
    // Queries choose candidates by these bounds, so without this they would look for the object at
    // its old place until the bounds were next updated.
    impl_->world.updateSingleAabb(it->second.object.get());
    return true;
}

// Gives the stored pose, which for a dynamic body can lag behind Bullet; for_each_dynamic reads
// the simulated one.
std::optional<Affine3> PhysicsContext::pose(Entity entity) const {
    const auto it = impl_->objects.find(entity.to_bits());
    if (it == impl_->objects.end()) {
        return std::nullopt;
    }
    return it->second.pose;
}

// Changes the record alone: Bullet's transform and the scale stay as they are, and an unknown
// entity is ignored.
void PhysicsContext::record_pose(Entity entity, const Affine3& pose) {
    const auto it = impl_->objects.find(entity.to_bits());
    if (it != impl_->objects.end()) {
        it->second.pose = pose;
    }
}

void PhysicsContext::remove(Entity entity) {
    const auto it = impl_->objects.find(entity.to_bits());
    if (it == impl_->objects.end()) {
        return;
    }
    // Must come before the erase, which frees the body.
    impl_->world.removeRigidBody(it->second.object.get());
    impl_->objects.erase(it);
}

bool PhysicsContext::contains(Entity entity) const {
    return impl_->objects.contains(entity.to_bits());
}

std::size_t PhysicsContext::size() const {
    return impl_->objects.size();
}

std::size_t PhysicsContext::mesh_shape_count() const {
    // Counts distinct shapes by address: three objects on one shared mesh and one with its own
    // TriMesh give 2.
    std::unordered_set<const MeshShape*> shapes;
    for (const auto& [bits, o] : impl_->objects) {
        if (o.mesh) {
            shapes.insert(o.mesh.get());
        }
    }
    return shapes.size();
}

void PhysicsContext::set_gravity(Vec3 gravity) {
    impl_->world.setGravity(to_bt(gravity));
}

void PhysicsContext::step(float dt, float fixed_dt) {
    // Written as negated comparisons so that NaN is refused along with zero and negative values.
    if (!(dt > 0.0f) || !(fixed_dt > 0.0f)) {
        return;
    }
    // Bullet saves up time shorter than fixed_dt for later calls and runs at most 4 steps per
    // call. With fixed_dt 1/60, a dt of 0.11 is due 6 steps; 4 run and the time of the other 2 is
    // lost, so a slow frame slows the simulation down instead of adding work.
    impl_->world.stepSimulation(dt, 4, fixed_dt);
}

// Sleeping bodies are skipped, as they have not moved. The order is that of the hash map, and `fn`
// must not insert or remove colliders, since the map is being walked.
void PhysicsContext::for_each_dynamic(const std::function<void(Entity, Vec3, Quat)>& fn) const {
    for (const auto& [bits, o] : impl_->objects) {
        if (o.body == RigidBody::Dynamic && o.object->isActive()) {
            const btTransform& t = o.object->getWorldTransform();
            fn(Entity::from_bits(bits), from_bt(t.getOrigin()), from_bt(t.getRotation()));
        }
    }
}

namespace {

// Bullet's debug drawer reduced to lines; contacts, texts and warnings are not shown.
class LineDrawer final : public btIDebugDraw {
public:
    explicit LineDrawer(const std::function<void(Vec3, Vec3, Vec3)>& line) : line_(line) {}
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
        line_(from_bt(from), from_bt(to), from_bt(color));
    }
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int mode) override { mode_ = mode; }
    [[nodiscard]] int getDebugMode() const override { return mode_; }

private:
    // A reference, not a copy, so the drawer must not outlive the function it was given;
    // debug_draw keeps it on the stack for a single call.
    const std::function<void(Vec3, Vec3, Vec3)>& line_;
    int mode_ = DBG_DrawWireframe;
};

} // namespace

void PhysicsContext::debug_draw(const std::function<void(Vec3, Vec3, Vec3)>& line) const {
    LineDrawer drawer(line);
    impl_->world.setDebugDrawer(&drawer);
    impl_->world.debugDrawWorld();
    // The drawer dies with this call, so the world must not keep its address.
    impl_->world.setDebugDrawer(nullptr);
}

std::optional<RayHit> PhysicsContext::ray_cast(Vec3 origin, Vec3 dir, float max_toi, bool solid,
                                               const QueryFilter& filter) const {
    const float speed = glm::length(dir);
    // An infinite max_toi is allowed and cut down below. The negated comparisons refuse NaN as
    // well as zero speed and negative reach.
    if (!is_finite(origin) || !is_finite(dir) || !(speed > 0.0f) || !(max_toi >= 0.0f) || std::isnan(max_toi)) {
        return std::nullopt;
    }
    // Times are in units of `dir`, which need not have length 1. With a length of 2 the limit of
    // 2e5 units becomes a reach of 1e5.
    const float reach = std::min(max_toi, max_ray_length / speed);
    const btVector3 from = to_bt(origin);
    const btVector3 to = to_bt(origin + dir * reach);
    Impl::RayCallback cb(from, to, filter, solid);
    impl_->world.rayTest(from, to, cb);
    const btCollisionObject* best = cb.hasHit() ? cb.m_collisionObject : nullptr;
    float fraction = cb.hasHit() ? cb.m_closestHitFraction : 1.0f;
    // Bullet knows nothing of the shapes around the origin, so its own hit may be farther away. On
    // a tie the containing shape wins.
    if (cb.inside_hit != nullptr && (best == nullptr || cb.inside_fraction <= fraction)) {
        best = cb.inside_hit;
        fraction = cb.inside_fraction;
    }
    if (best == nullptr) {
        return std::nullopt;
    }
    // Back from a fraction to time: with length 2, max_toi 10 and fraction 0.25, the toi is 2.5
    // and the hit is 5 units away.
    return RayHit{entity_of(best), fraction * reach};
}

std::optional<RayHit> PhysicsContext::shape_cast(Vec3 position, Quat rotation, Vec3 velocity, const Collider& shape,
                                                 float max_toi, const QueryFilter& filter) const {
    const float speed = glm::length(velocity);
    // Stricter than ray_cast: a max_toi of zero or infinity gives no hit here.
    if (!is_finite(position) || !is_finite(rotation) || !is_finite(velocity) || !(speed > 0.0f) || !(max_toi > 0.0f) ||
        std::isinf(max_toi)) {
        return std::nullopt;
    }
    // Only convex shapes can be swept, so a triangle mesh as the moving shape gives no hit.
    const std::unique_ptr<btConvexShape> convex = make_convex_shape(shape);
    if (!convex) {
        return std::nullopt;
    }
    const float reach = std::min(max_toi, max_ray_length / speed);
    const btTransform from = bt_transform(position, rotation);
    // The same rotation at both ends, so the shape slides without turning.
    const btTransform to = bt_transform(position + velocity * reach, rotation);
    Impl::SweepCallback cb(from.getOrigin(), to.getOrigin(), filter);
    impl_->world.convexSweepTest(convex.get(), from, to, cb);
    if (!cb.hasHit()) {
        return std::nullopt;
    }
    return RayHit{entity_of(cb.m_hitCollisionObject), cb.m_closestHitFraction * reach};
}

void PhysicsContext::for_each_overlap(Vec3 position, Quat rotation, const Collider& shape, const QueryFilter& filter,
                                      const std::function<bool(Entity)>& fn) const {
    if (!is_finite(position) || !is_finite(rotation)) {
        return;
    }
    const std::unique_ptr<btConvexShape> convex = make_convex_shape(shape);
    if (!convex) {
        return;
    }
    // A temporary object that is not added to the world; the contact test needs just its shape and
    // transform. It points at `convex`, which is declared first and so outlives it.
    btCollisionObject query;
    query.setCollisionShape(convex.get());
    query.setWorldTransform(bt_transform(position, rotation));
    Impl::OverlapCallback cb(&query, filter);
    impl_->world.contactTest(&query, cb);
    for (Entity e : cb.found) {
        // Returning false from `fn` stops the calls early, but the search itself is already
        // complete.
        if (!fn(e)) {
            return;
        }
    }
}

} // namespace engine
