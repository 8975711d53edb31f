/*
 * Moves each facing angle a step toward its goal and derives the rotation from the result. Inside
 * the dead band neither component is written.
 */
#include "src/systems/commands/facing_direction_system.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vosk_client {

namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr float turn_rate = 18.849556f;    // 6 pi rad/s
constexpr float ease_divisor = 2.4674013f; // (pi / 2)^2
constexpr float dead_band = 0.001f;

} // namespace

std::optional<float> turn_toward(float desired, float actual, float dt) noexcept {
    float g = desired - actual;
    if (std::abs(g) < dead_band) {
        return std::nullopt;
    }
    // Takes the shorter way round: from -3 to 3 the gap of 6 becomes about -0.28. A single
    // correction is enough only while the two angles are less than three half turns apart.
    if (g > pi) {
        g -= 2.0f * pi;
    } else if (g < -pi) {
        g += 2.0f * pi;
    }
    const float m = dt * turn_rate;
    const float far = std::abs(g) - m;
    // With dt 0.016, m is about 0.302; a gap of pi/2 gives a factor of about 0.65 and a step of
    // about 0.197.
    const float step = std::min(1.0f, std::max(0.3f, far * far / ease_divisor)) * m;
    // Landing exactly on the goal prevents overshoot and brings an angle that ran past pi back to
    // the desired value.
    if (step >= std::abs(g)) {
        return desired;
    }
    return g < 0.0f ? actual - step : actual + step;
}

engine::Quat facing_rotation(float actual) noexcept {
    return glm::angleAxis(actual - pi / 2.0f, engine::Vec3(0.0f, 1.0f, 0.0f));
}

void facing_direction_system(engine::Query<engine::Data<FacingDirection&, engine::Transform&>> entities,
                             engine::Read<engine::Time> time) {
    const float dt = time->delta();
    entities.for_each([dt](engine::Tracked<FacingDirection> facing, engine::Tracked<engine::Transform> transform) {
        const std::optional<float> actual = turn_toward(facing.get().desired, facing.get().actual, dt);
        if (!actual) {
            return;
        }
        facing->actual = *actual;
        transform->rotation = facing_rotation(*actual);
    });
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::facing_direction_system)
