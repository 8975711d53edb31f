#pragma once

// Where a network entity is and which way it faces. Positions are game units (centimetres, Z up);
// a transform's translation is the position divided by 100. Plain values.

#include <chrono>

#include "engine/core/math.hpp"
#include "engine/ecs/reflect.hpp"

namespace vosk_client {

struct Position {
    engine::Vec3 position{0.0f};
};
ENGINE_REFLECT(Position, position)

// What steps too short for the float values of a moving entity left over (see `sub_step.hpp`): of
// the walk toward a move's destination (X and Y of `Position`, game units) and of a fall (the
// transform's height, metres). The movement and collision systems add it on the first such step.
struct PositionRemainder {
    engine::Vec2 walk{0.0f};
    float fall = 0.0f;
};
ENGINE_REFLECT(PositionRemainder, walk, fall)

// Yaw in radians: `desired` is where the entity should face, `actual` where it faces now.
struct FacingDirection {
    float desired = 0.0f;
    float actual = 0.0f;

    // desired = atan2(y, x) + pi, so +x gives pi and every result lies in (0, 2pi].
    void set_desired_vector(float x, float y) noexcept;
};
ENGINE_REFLECT(FacingDirection, desired, actual)

// Time accumulated towards the next passive health and mana recovery.
struct PassiveRecoveryTime {
    std::chrono::nanoseconds time{0};
};
ENGINE_REFLECT(PassiveRecoveryTime, time)

} // namespace vosk_client
