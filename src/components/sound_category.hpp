#pragma once

// Which volume setting applies to a sound entity. The audio systems do not read it; the settings
// pick the gain of a category from it.

#include <cstdint>

#include "engine/ecs/reflect.hpp"

namespace vosk_client {

enum class SoundCategory : std::uint8_t {
    BackgroundMusic,
    PlayerFootstep,
    OtherFootstep,
    PlayerCombat,
    OtherCombat,
    NpcSounds,
    Ui,
};
ENGINE_REFLECT_ENUM(SoundCategory, BackgroundMusic, PlayerFootstep, OtherFootstep, PlayerCombat, OtherCombat, NpcSounds,
                    Ui)

} // namespace vosk_client
