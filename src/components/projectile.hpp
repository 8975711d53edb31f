#pragma once

// A flying projectile entity. The projectile logic moves it and turns its arrival at an entity into
// a hit. Plain values; `source` and an entity target may have been despawned since.

#include <cstdint>
#include <optional>
#include <variant>

#include "engine/core/math.hpp"
#include "engine/ecs/entity.hpp"
#include "engine/ecs/reflect.hpp"
#include "vosk-data/src/ids.hpp"

namespace vosk_client {

// An entity, or a fixed world position.
struct ProjectileTarget {
    std::variant<engine::Entity, engine::Vec3> value;
    friend bool operator==(const ProjectileTarget&, const ProjectileTarget&) = default;
};
ENGINE_REFLECT_VARIANT(ProjectileTarget, value, Entity, Position)

// The state of an arc, fixed at launch except for the vertical speed and the time flown. These two
// gather a small change every frame and are kept in double, so that short frames add up.
struct ProjectileParabola {
    float start_height = 0.0f;
    float target_height = 0.0f;
    double vertical_speed = 0.0;
    engine::Vec3 velocity{0.0f}; // y mirrors the vertical speed
    double elapsed = 0.0;        // seconds
    float total_time = 0.0f;     // seconds
};
ENGINE_REFLECT(ProjectileParabola, start_height, target_height, vertical_speed, velocity, elapsed, total_time)

// `move_type` is the position of the effect row's `EffectBulletMoveType`.
inline constexpr std::uint8_t projectile_move_straight = 0;
inline constexpr std::uint8_t projectile_move_arc = 1;
inline constexpr std::uint8_t projectile_move_immediate = 2;

struct Projectile {
    ProjectileTarget target;
    std::optional<ProjectileParabola> parabola{};
    engine::Entity source;
    float move_speed = 0.0f; // metres per second
    std::optional<vosk_data::EffectId> effect_id{};
    std::optional<vosk_data::SkillId> skill_id{};
    std::optional<vosk_data::SoundId> hit_sound_id{};
    bool apply_damage = false;
    std::uint8_t move_type = projectile_move_straight; // 0 straight, 1 arc, any other arrives at once
    engine::Vec3 remainder{0.0f}; // what the float translation could not hold of the flight (sub_step.hpp)
};
ENGINE_REFLECT(Projectile, target, parabola, source, move_speed, effect_id, skill_id, hit_sound_id, apply_damage,
               move_type, remainder)

} // namespace vosk_client
