#pragma once

// What a command is aimed at and with: the target entity of a move towards an entity, an attack, a
// pick-up or a skill cast at an entity (every other command has none), and the skill being cast.

#include <optional>

#include "engine/ecs/entity.hpp"
#include "src/components/command.hpp"
#include "src/resources/game_data.hpp"

namespace vosk_client {

[[nodiscard]] std::optional<engine::Entity> command_target(const Command& command);
// The record of the skill a cast command casts; null for other commands and unknown skills.
[[nodiscard]] const vosk_data::SkillData* casting_skill(const Command& command, const GameData& data);

} // namespace vosk_client
