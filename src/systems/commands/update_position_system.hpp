#pragma once

// Walks every entity whose `Command` is `Move` toward the move's destination at its `MoveSpeed`
// and sets the direction it should face. Height is left to the collision systems, except when the
// entity reaches the destination, which it then takes whole.

#include <optional>

#include "engine/app/time.hpp"
#include "engine/core/math.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/components/command.hpp"
#include "src/components/position.hpp"
#include "vosk-game-common/src/character_state.hpp"

namespace vosk_client {

struct PositionStep {
    engine::Vec3 position{0.0f};
    std::optional<float> desired; // the new facing, absent when the entity stood on the spot
    engine::Vec2 remainder{0.0f}; // what the float position could not hold, 0 on arrival
};

// One frame's step from `position` (with the `remainder` of earlier steps) toward `destination` at
// `speed` (units per second) over `dt`. Steps of any length add up to the same walk.
[[nodiscard]] PositionStep step_toward(engine::Vec3 position, engine::Vec3 destination, float speed, float dt,
                                       engine::Vec2 remainder = engine::Vec2(0.0f)) noexcept;

void update_position_system(
    engine::Commands commands,
    engine::Query<engine::Data<engine::Entity, const Command&, const vosk_game_common::MoveSpeed&, FacingDirection&,
                               Position&, engine::Opt<PositionRemainder&>>>
        entities,
    engine::Read<engine::Time> time);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::update_position_system)
