#include "src/systems/commands/update_position_system.hpp"

#include <cmath>
#include <numbers>

namespace vosk_client {

PositionStep step_toward(engine::Vec3 position, engine::Vec3 destination, float speed, float dt) noexcept {
    // A position that is not a number would stay one for good: such a destination is not walked to.
    if (!engine::is_finite(destination)) {
        return {position, std::nullopt};
    }
    const engine::Vec2 d(destination.x - position.x, destination.y - position.y);
    const float q = d.x * d.x + d.y * d.y;
    if (q == 0.0f) {
        return {destination, std::nullopt};
    }
    const float desired = std::atan2(d.y, d.x) + std::numbers::pi_v<float>;
    // A negative speed would walk away from the destination for ever; like 0 it only turns the entity.
    if (!(speed > 0.0f) || !std::isfinite(speed)) {
        return {position, desired};
    }
    const engine::Vec2 v = d / std::sqrt(q) * speed * dt;
    if (v.x * v.x + v.y * v.y >= q) {
        return {destination, desired};
    }
    return {engine::Vec3(position.x + v.x, position.y + v.y, position.z), desired};
}

void update_position_system(
    engine::Query<engine::Data<const Command&, const vosk_game_common::MoveSpeed&, FacingDirection&, Position&>>
        entities,
    engine::Read<engine::Time> time) {
    const float dt = time->delta();
    entities.for_each([dt](const Command& command, const vosk_game_common::MoveSpeed& speed,
                           engine::Tracked<FacingDirection> facing, engine::Tracked<Position> position) {
        const auto* move = std::get_if<CommandMove>(&command.value);
        if (move == nullptr) {
            return;
        }
        const PositionStep step = step_toward(position.get().position, move->destination, speed.speed, dt);
        position->position = step.position;
        if (step.desired) {
            facing->desired = *step.desired;
        }
    });
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::update_position_system)
