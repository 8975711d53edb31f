#pragma once

// Flies projectiles: straight ones follow their target, arcs fly a parabola to the point aimed at
// launch and land after distance / speed seconds. A projectile whose flight could never end (no
// usable speed, nothing to cover) arrives at once. Arrival at an entity lands a hit; a projectile
// whose target entity is gone is removed without one.

#include "engine/app/events.hpp"
#include "engine/app/time.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"
#include "src/components/projectile.hpp"
#include "src/events/hit_event.hpp"

namespace vosk_client {

inline constexpr float projectile_gravity = 98.0f;
inline constexpr float projectile_aim_raise = 0.5f;
inline constexpr float projectile_arrival_margin = 0.1f;

using ProjectileQuery = engine::Query<engine::Data<engine::Entity, Projectile&, engine::Transform&>>;
using ProjectileTargetQuery =
    engine::Query<engine::Data<const engine::GlobalTransform&, engine::Opt<const engine::SkinnedMesh&>>>;

void projectile_system(engine::Commands commands, engine::Read<engine::Time> time, engine::EventOut<HitEvent> hits,
                       ProjectileQuery projectiles, ProjectileTargetQuery targets,
                       engine::Query<engine::Data<const engine::GlobalTransform&>> joints);

// The rotation that turns +X onto `direction` by the shortest arc; identity for a zero direction.
[[nodiscard]] engine::Quat rotation_from_x(engine::Vec3 direction) noexcept;

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::projectile_system)
