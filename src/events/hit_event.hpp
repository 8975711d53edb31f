#pragma once

// A hit landing now: the attacker's motion or projectile reached the defender. It carries either
// an effect row or a skill, never both. A plain event value; the entities may have been despawned
// since it was sent.

#include <optional>

#include "engine/ecs/entity.hpp"
#include "vosk-data/src/ids.hpp"

namespace vosk_client {

struct HitEvent {
    engine::Entity attacker;
    engine::Entity defender;
    std::optional<vosk_data::EffectId> effect_id{};
    std::optional<vosk_data::SkillId> skill_id{};
    std::optional<vosk_data::SoundId> hit_sound_id{};
    // Release the defender's pending damage from this attacker and skill now.
    bool apply_damage = false;
    // When no pending damage matches, show nothing rather than a miss.
    bool ignore_miss = false;
    friend bool operator==(const HitEvent&, const HitEvent&) = default;
};

} // namespace vosk_client
