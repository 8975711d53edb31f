#pragma once

// On every NPC the idle sounds have seen: the loop count of its standing motion at which it last
// rolled for an idle sound; empty while it does something else. A plain value.

#include <cstddef>
#include <optional>

#include "engine/ecs/reflect.hpp"

namespace vosk_client {

struct NpcIdleSoundState {
    std::optional<std::size_t> current_loop_count;
};
ENGINE_REFLECT(NpcIdleSoundState, current_loop_count)

} // namespace vosk_client
