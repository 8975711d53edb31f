#pragma once

// Turns each entity's transform toward its `FacingDirection::desired` at a bounded, eased rate:
// fast while far from the goal, at least 0.3 of the full rate near it.

#include <optional>

#include "engine/app/time.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/transform/transform.hpp"
#include "src/components/position.hpp"

namespace vosk_client {

// The new `actual` angle after one frame of `dt` seconds; absent when it is already within the
// dead band of `desired`.
[[nodiscard]] std::optional<float> turn_toward(float desired, float actual, float dt) noexcept;

// The transform rotation for a facing angle: about +Y by actual − pi/2.
[[nodiscard]] engine::Quat facing_rotation(float actual) noexcept;

void facing_direction_system(engine::Query<engine::Data<FacingDirection&, engine::Transform&>> entities,
                             engine::Read<engine::Time> time);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::facing_direction_system)
