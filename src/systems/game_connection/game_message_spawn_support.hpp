#pragma once

// What the spawn handlers share.

#include "src/components/command.hpp"
#include "src/systems/game_connection/game_message_context.hpp"
#include "vosk-game-common/src/messages/spawn_command_state.hpp"

namespace vosk_client {

// Server entities start this far above their server height (metres); the collision systems put
// them on the ground.
inline constexpr float entity_spawn_lift = 10000.0f;

// The command an entity was busy with when it came into view, as its first next command. A
// target that is not recorded makes a move untargeted and drops an attack.
[[nodiscard]] NextCommand next_command_from_spawn(GameMessageContext& context,
                                                  const vosk_game_common::SpawnCommandState& state);

} // namespace vosk_client
