#pragma once

// A flying projectile entity. The projectile logic moves it and turns its arrival into a hit.
// Plain values; `source` and `target` may have been despawned since.

#include <optional>

#include "engine/ecs/entity.hpp"
#include "engine/ecs/reflect.hpp"
#include "vosk-data/src/ids.hpp"

namespace vosk_client {

enum class ProjectileMotion { Straight, Arc };
ENGINE_REFLECT_ENUM(ProjectileMotion, Straight, Arc)

// Values fixed when an arc starts, and the time flown since.
struct ProjectileArc {
    float start_height = 0.0f;
    float horizontal_speed = 0.0f;
    float vertical_speed = 0.0f;
    float total_time = 0.0f;
    float time_flown = 0.0f;
};
ENGINE_REFLECT(ProjectileArc, start_height, horizontal_speed, vertical_speed, total_time, time_flown)

struct Projectile {
    engine::Entity source;
    engine::Entity target;
    std::optional<vosk_data::EffectId> hit_effect_id{};
    std::optional<vosk_data::SkillId> skill_id{};
    bool apply_damage = false;
    float move_speed = 0.0f; // per second
    ProjectileMotion motion = ProjectileMotion::Straight;
    std::optional<ProjectileArc> arc{};
};
ENGINE_REFLECT(Projectile, source, target, hit_effect_id, skill_id, apply_damage, move_speed, motion, arc)

} // namespace vosk_client
