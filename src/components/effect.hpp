#pragma once

// Markers of spawned effects and their parts. Plain values.

#include "engine/ecs/reflect.hpp"

namespace vosk_client {

// The root of a spawned effect. When `manual_despawn` is false the effect logic removes the effect
// once all its parts have finished; when true its owner removes it.
struct Effect {
    bool manual_despawn = false;
};
ENGINE_REFLECT(Effect, manual_despawn)

// A mesh part of an effect.
struct EffectMesh {};
ENGINE_REFLECT(EffectMesh)

// A particle part of an effect; it also carries a ParticleSequence.
struct EffectParticle {};
ENGINE_REFLECT(EffectParticle)

// The click-to-move marker's root: an effect of the game view, removed when the game is left.
struct MoveDestinationMarker {};
ENGINE_REFLECT(MoveDestinationMarker)

// A zone effect shown only in the evening and at night.
struct NightTimeEffect {};
ENGINE_REFLECT(NightTimeEffect)

} // namespace vosk_client
