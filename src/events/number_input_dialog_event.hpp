#pragma once

// A request for a whole number from the player: an optional maximum, the action that takes a
// confirmed number above 0, the action run when the dialog is cancelled, confirmed with 0 or
// replaced by the next request, and whether the dialog blocks the screen. At most one action runs,
// once, with the frame's deferred commands. Move-only (the actions are).

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/ecs/commands.hpp"

namespace vosk_client {

using NumberInputOkAction = std::move_only_function<void(engine::CommandBuffer&, std::uint64_t)>;
using NumberInputCancelAction = std::move_only_function<void(engine::CommandBuffer&)>;

struct NumberInputDialogEvent {
    std::optional<std::uint64_t> max_value{};
    std::optional<NumberInputOkAction> ok_action{};
    std::optional<NumberInputCancelAction> cancel_action{};
    bool modal = false;
};

} // namespace vosk_client
