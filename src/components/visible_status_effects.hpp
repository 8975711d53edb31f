#pragma once

// The status-effect visuals shown on an entity. Plain values; the effect entities may have been
// despawned since.

#include <array>
#include <optional>
#include <utility>

#include "engine/ecs/entity.hpp"
#include "engine/ecs/reflect.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-data/src/status_effect_type.hpp"

namespace vosk_client {

// For each StatusEffectType, the status effect whose visual is shown and the effect entity that
// shows it.
struct VisibleStatusEffects {
    std::array<std::optional<std::pair<vosk_data::StatusEffectId, engine::Entity>>, vosk_data::status_effect_type_count>
        effects{};
};
ENGINE_REFLECT(VisibleStatusEffects, effects)

// On an effect entity that shows a status effect: the type it shows.
struct VisibleStatusEffect {
    vosk_data::StatusEffectType status_effect_type{};
};
ENGINE_REFLECT(VisibleStatusEffect, status_effect_type)

} // namespace vosk_client
