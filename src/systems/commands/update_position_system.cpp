#include "src/systems/commands/update_position_system.hpp"

#include <cmath>
#include <numbers>

#include "src/components/sub_step.hpp"

namespace vosk_client {

PositionStep step_toward(engine::Vec3 position, engine::Vec3 destination, float speed, float dt,
                         engine::Vec2 remainder) noexcept {
    // A position that is not a number would stay one for good: such a destination is not walked to.
    if (!engine::is_finite(destination)) {
        return {position, std::nullopt, remainder};
    }
    // The step is taken from where the entity really is, its remainder included, in double: at zone
    // coordinates a short frame's step is far below the float spacing of the position.
    const glm::dvec2 d(double{destination.x} - position.x - remainder.x,
                       double{destination.y} - position.y - remainder.y);
    const double q = d.x * d.x + d.y * d.y;
    if (q == 0.0) {
        return {destination, std::nullopt, engine::Vec2(0.0f)};
    }
    const float desired = static_cast<float>(std::atan2(d.y, d.x) + std::numbers::pi);
    // A negative speed would walk away from the destination for ever; like 0 it only turns the entity.
    if (!(speed > 0.0f) || !std::isfinite(speed)) {
        return {position, desired, remainder};
    }
    const glm::dvec2 v = d / std::sqrt(q) * (double{speed} * double{dt});
    if (v.x * v.x + v.y * v.y >= q) {
        return {destination, desired, engine::Vec2(0.0f)};
    }
    engine::Vec2 left = remainder;
    const float x = add_step(position.x, v.x, left.x);
    const float y = add_step(position.y, v.y, left.y);
    return {engine::Vec3(x, y, position.z), desired, left};
}

void update_position_system(
    engine::Commands commands,
    engine::Query<engine::Data<engine::Entity, const Command&, const vosk_game_common::MoveSpeed&, FacingDirection&,
                               Position&, engine::Opt<PositionRemainder&>>>
        entities,
    engine::Read<engine::Time> time) {
    const float dt = time->delta();
    entities.for_each([&](engine::Entity entity, const Command& command, const vosk_game_common::MoveSpeed& speed,
                          engine::Tracked<FacingDirection> facing, engine::Tracked<Position> position,
                          engine::Tracked<PositionRemainder> remainder) {
        const auto* move = std::get_if<CommandMove>(&command.value);
        if (move == nullptr) {
            // A walk that ended short of its destination leaves nothing to the next one: a move onto
            // the point the entity stands on then keeps its facing.
            if (remainder && remainder.get().walk != engine::Vec2(0.0f)) {
                remainder.write_silently().walk = engine::Vec2(0.0f);
            }
            return;
        }
        const engine::Vec2 walked = remainder ? remainder.get().walk : engine::Vec2(0.0f);
        const PositionStep step = step_toward(position.get().position, move->destination, speed.speed, dt, walked);
        position->position = step.position;
        if (step.desired) {
            facing->desired = *step.desired;
        }
        if (remainder) {
            remainder.write_silently().walk = step.remainder;
        } else if (step.remainder != engine::Vec2(0.0f)) {
            commands.entity(entity).insert(PositionRemainder{step.remainder, 0.0f});
        }
    });
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::update_position_system)
