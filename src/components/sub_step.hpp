#pragma once

// Small steps at large coordinates. A float holds 24 bits, so at real zone coordinates (5,200 m,
// 520,000 cm) a value moves in steps of about half a millimetre or 0.03 cm, and a frame's step
// shorter than half of that rounds away: at very high frame rates whatever moves a little every
// frame would slow down or stand still. A moving value therefore keeps, beside its float, the part
// of its steps the float could not hold, and each step is added in double to the sum of both.
// Plain functions; a remainder stays below half a float step of the value it belongs to, so one
// left over after another system set the value changes nothing that can be seen.

#include <cmath>

#include "engine/core/math.hpp"

namespace vosk_client {

// `stored` moved by `step`; what the float cannot hold goes to `remainder` (0 when the sum is no
// finite number).
[[nodiscard]] inline float add_step(float stored, double step, float& remainder) noexcept {
    const double exact = double{stored} + double{remainder} + step;
    const auto rounded = static_cast<float>(exact);
    const double left = exact - double{rounded};
    remainder = std::isfinite(left) ? static_cast<float>(left) : 0.0f;
    return rounded;
}

[[nodiscard]] inline engine::Vec3 add_step(engine::Vec3 stored, glm::dvec3 step, engine::Vec3& remainder) noexcept {
    return {add_step(stored.x, step.x, remainder.x), add_step(stored.y, step.y, remainder.y),
            add_step(stored.z, step.z, remainder.z)};
}

// The point a stored float value and its remainder stand for.
[[nodiscard]] inline glm::dvec3 precise_point(engine::Vec3 stored, engine::Vec3 remainder) noexcept {
    return glm::dvec3(stored) + glm::dvec3(remainder);
}

} // namespace vosk_client
