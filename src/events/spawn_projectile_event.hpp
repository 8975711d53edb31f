#pragma once

// A projectile to launch from an entity (at one of its dummy bones, or from its weapon, or from the
// entity itself) towards a target. A plain event value.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/ecs/entity.hpp"
#include "src/components/projectile.hpp"
#include "vosk-data/src/ids.hpp"

namespace vosk_client {

struct SpawnProjectileEvent {
    engine::Entity source;
    std::optional<std::size_t> source_dummy_bone_id{};
    ProjectileTarget target;
    float move_speed = 0.0f; // metres per second
    std::optional<vosk_data::EffectId> effect_id{};
    std::optional<vosk_data::SoundId> hit_sound_id{};
    std::optional<vosk_data::SkillId> skill_id{};
    bool apply_damage = false;
    std::uint8_t move_type = projectile_move_straight;
    friend bool operator==(const SpawnProjectileEvent&, const SpawnProjectileEvent&) = default;
};

} // namespace vosk_client
