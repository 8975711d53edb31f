#pragma once

// A skeletal animation reached a motion frame that triggers something (a hit, a sound, an effect,
// a projectile). Sent by the skeletal animation system once per frame per loop, in frame order.

#include "engine/ecs/entity.hpp"
#include "vosk-data/src/animation_event_flags.hpp"

namespace vosk_client {

struct AnimationFrameEvent {
    engine::Entity entity;
    vosk_data::AnimationEventFlags flags;
};

} // namespace vosk_client
