#pragma once

// The physics plugin: `PhysicsConfig` and `PhysicsContext` resources, the system that turns
// `ColliderFromMesh` into a collider in PreUpdate (after `AssetSet::Apply`; without `Assets<Mesh>`
// it does nothing), and three chained sets in PostUpdate, before `TransformSet::Propagate`:
// - `Sync` creates objects for new colliders, rebuilds changed ones, removes those whose collider
//   went (or whose entity was despawned), and moves objects whose world pose changed. Poses are
//   computed from the `Transform` chain, so colliders use this frame's poses before propagation.
//   While `query_active` is false nothing is applied; the changes are applied when it is set again.
// - `Simulate` steps the world by the frame's delta when `simulation_active` is set.
// - `ApplyPoses` writes the poses of dynamic bodies without a parent back to their `Transform`.
// Building the plugin installs Bullet's restitution callback, a process-wide library global.

#include "engine/app/plugin.hpp"

namespace engine {

enum class PhysicsSet { Sync, Simulate, ApplyPoses };

struct PhysicsPlugin final : Plugin {
    void build(App& app) override;
};

// Installs the restitution rule of `Restitution::combine` into Bullet (idempotent).
void install_restitution_rule();

} // namespace engine
