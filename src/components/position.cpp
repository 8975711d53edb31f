/*
 * Turns a direction into a yaw; (0, 1) gives pi/2 + pi, about 4.71.
 */
#include "src/components/position.hpp"

#include <cmath>
#include <numbers>

namespace vosk_client {

void FacingDirection::set_desired_vector(float x, float y) noexcept {
    desired = std::atan2(y, x) + std::numbers::pi_v<float>;
}

} // namespace vosk_client
