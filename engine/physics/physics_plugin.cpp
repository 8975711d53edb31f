/*
 * Keeps Bullet's world in step with the entities and brings simulated motion back to them. In
 * PreUpdate, mesh requests become `Collider` components; in PostUpdate the sync inserts, rebuilds
 * or moves objects, the world is stepped, and the results go to the root transforms. The three
 * later systems share `PhysicsContext`, whose stored pose per entity lets the sync tell an edited
 * transform from one the simulation wrote, so they must run in their chained order.
 */
#include "engine/physics/physics_plugin.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/app/time.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "engine/physics/bullet_shapes.hpp"
#include "engine/physics/components.hpp"
#include "engine/physics/physics_context.hpp"
#include "engine/render/cpu/mesh.hpp"
#include "engine/transform/propagate.hpp"
#include "engine/transform/transform.hpp"

namespace engine {

namespace {

using PoseNodes = Query<Data<Opt<const Transform&>, Opt<const GlobalTransform&>, Opt<const Parent&>>>;

// The world pose from the Transform chain. A node without Transform contributes its GlobalTransform
// (or identity) and ends the walk, as propagation does.
Affine3 world_pose(PoseNodes& nodes, Entity e) {
    Affine3 pose;
    // The bound ends the walk even if the parents form a cycle; after 256 nodes the pose gathered
    // so far is returned.
    for (int depth = 0; depth < 256; ++depth) {
        auto node = nodes.get(e);
        if (!node) {
            return pose;
        }
        const auto [transform, global, parent] = *node;
        if (transform == nullptr) {
            return global != nullptr ? global->affine() * pose : pose;
        }
        // The ancestor goes on the left because `pose` so far leads into the space of `e`. For a
        // child at x = 1 under a parent at x = 10 with scale 2, the second round gives 10 + 2 × 1
        // = 12.
        pose = transform->compute_affine() * pose;
        if (parent == nullptr) {
            return pose;
        }
        e = parent->get();
    }
    return pose;
}

// Persists between runs, so changes read while `query_active` is false wait here until a run
// applies them.
struct SyncPending {
    std::vector<Entity> removed;
    std::vector<Entity> rebuild;
};

// Removals are read apart from the `Changed` query, since a component that is gone cannot match
// it. `system_params` lists the parameters in the order of the fields.
struct ColliderChanges {
    using system_params =
        ParamList<Removals<Collider>, Removals<RigidBody>, Removals<CollisionGroups>, Removals<Restitution>,
                  Query<Data<Entity>, With<Collider>,
                        Or<Changed<Collider>, Changed<RigidBody>, Changed<CollisionGroups>, Changed<Restitution>>>>;
    Removals<Collider> colliders;
    Removals<RigidBody> bodies;
    Removals<CollisionGroups> groups;
    Removals<Restitution> restitutions;
    Query<Data<Entity>, With<Collider>,
          Or<Changed<Collider>, Changed<RigidBody>, Changed<CollisionGroups>, Changed<Restitution>>>
        changed;
};

void physics_sync_system(
    Write<PhysicsContext> context, MaybeRead<PhysicsConfig> config, ColliderChanges changes,
    Query<Data<Entity, const Collider&, Opt<const RigidBody&>, Opt<const CollisionGroups&>, Opt<const Restitution&>>>
        colliders,
    PoseNodes nodes, Persistent<SyncPending> pending_state) {
    SyncPending& pending = *pending_state;
    for (Entity e : changes.colliders.read()) {
        pending.removed.push_back(e);
    }
    const auto rebuild = [&](auto& removals) {
        for (Entity e : removals.read()) {
            pending.rebuild.push_back(e);
        }
    };
    rebuild(changes.bodies);
    rebuild(changes.groups);
    rebuild(changes.restitutions);
    changes.changed.for_each([&](Entity e) { pending.rebuild.push_back(e); });
    // Must stay below the reads above, or a paused sync would miss changes. Without a config the
    // sync counts as active.
    if (config && !config->query_active) {
        return;
    }
    PhysicsContext& ctx = context.write_silently();
    // Removal comes before the loop below, so an entity whose collider was removed and added again
    // loses its old object first and is then inserted as new.
    for (Entity e : pending.removed) {
        ctx.remove(e);
    }
    // Sorted for the binary search below. Duplicates do no harm, and entities that no longer have
    // a collider are not visited by the loop.
    std::sort(pending.rebuild.begin(), pending.rebuild.end());
    colliders.for_each([&](Entity e, const Collider& collider, const RigidBody* body, const CollisionGroups* groups,
                           const Restitution* restitution) {
        const Affine3 pose = world_pose(nodes, e);
        if (!ctx.contains(e) || std::binary_search(pending.rebuild.begin(), pending.rebuild.end(), e)) {
            ColliderDesc desc{&collider, body != nullptr ? std::optional<RigidBody>(*body) : std::nullopt,
                              groups != nullptr ? *groups : CollisionGroups{},
                              restitution != nullptr ? *restitution : Restitution{}};
            ctx.insert(e, desc, pose);
        } else if (ctx.pose(e) != pose) {
            ctx.set_pose(e, pose);
        }
    });
    pending.removed.clear();
    pending.rebuild.clear();
}

// The triangles of each mesh asset, shared by all colliders made from it while any of them lives.
struct MeshTriangles {
    // Weak, so the cache keeps no triangles alive once the last collider using them is gone.
    std::map<AssetId, std::weak_ptr<const TriMesh>> by_mesh;
};

void collider_from_mesh_system(Commands commands, MaybeRead<Assets<Mesh>> meshes,
                               Query<Data<Entity, const ColliderFromMesh&>, Without<Collider>> pending,
                               Persistent<MeshTriangles> cache_state) {
    if (!meshes) {
        return;
    }
    MeshTriangles& cache = *cache_state;
    pending.for_each([&](Entity e, const ColliderFromMesh& from_mesh) {
        const Mesh* mesh = meshes->get(from_mesh.mesh);
        // The request component stays, so the entity is tried again on the next run.
        if (mesh == nullptr) {
            return;
        }
        // On a miss `[]` leaves an empty entry, which the sweep below erases along with the
        // expired ones before the new triangles are stored.
        std::shared_ptr<const TriMesh> triangles = cache.by_mesh[from_mesh.mesh.id()].lock();
        if (!triangles) {
            std::erase_if(cache.by_mesh, [](const auto& entry) { return entry.second.expired(); });
            triangles = std::make_shared<const TriMesh>(physics_detail::tri_mesh_from_mesh(*mesh));
            cache.by_mesh[from_mesh.mesh.id()] = triangles;
        }
        commands.entity(e).insert(Collider{SharedTriMesh{std::move(triangles)}}).remove<ColliderFromMesh>();
    });
}

void physics_simulate_system(Read<PhysicsConfig> config, Write<PhysicsContext> context, MaybeRead<Time> time) {
    if (!config->simulation_active || !time) {
        return;
    }
    PhysicsContext& ctx = context.write_silently();
    ctx.set_gravity(config->gravity);
    ctx.step(time->delta(), config->fixed_dt);
}

void physics_apply_poses_system(Read<PhysicsConfig> config, Write<PhysicsContext> context,
                                Query<Data<Transform&>, Without<Parent>> roots) {
    if (!config->simulation_active) {
        return;
    }
    PhysicsContext& ctx = context.write_silently();
    // Poses are recorded after the visit, so the context is not changed while it walks its bodies.
    std::vector<std::pair<Entity, Affine3>> moved;
    ctx.for_each_dynamic([&](Entity e, Vec3 translation, Quat rotation) {
        auto transform = roots.get(e);
        if (!transform) {
            return;
        }
        Transform& t = **transform;
        t.translation = translation;
        t.rotation = rotation;
        // Taken from the `Transform` just written, with its scale, and not from Bullet's values:
        // the next sync computes a root's pose the same way, finds it equal and leaves the body
        // alone.
        moved.emplace_back(e, t.compute_affine());
    });
    for (const auto& [e, pose] : moved) {
        ctx.record_pose(e, pose);
    }
}

} // namespace

void PhysicsPlugin::build(App& app) {
    install_restitution_rule();
    app.init_resource<PhysicsConfig>();
    app.init_resource<PhysicsContext>();
    // After the loads are applied, so that the collider is synced in the frame its mesh arrives.
    app.add_systems(PreUpdate, system<&collider_from_mesh_system>().after(AssetSet::Apply));
    // Running before propagation lets the `GlobalTransform` of moved bodies and their children
    // follow in the same frame.
    app.configure_sets(
        PostUpdate,
        sets(PhysicsSet::Sync, PhysicsSet::Simulate, PhysicsSet::ApplyPoses).chain().before(TransformSet::Propagate));
    app.add_systems(PostUpdate, system<&physics_sync_system>().in_set(PhysicsSet::Sync));
    app.add_systems(PostUpdate, system<&physics_simulate_system>().in_set(PhysicsSet::Simulate));
    app.add_systems(PostUpdate, system<&physics_apply_poses_system>().in_set(PhysicsSet::ApplyPoses));
}

} // namespace engine
