#pragma once

// A request to show a message box: its text and the optional actions of its OK and Cancel buttons.
// An action runs at most once, with the frame's deferred commands. Move-only (the actions are).

#include <functional>
#include <optional>
#include <string>

#include "engine/ecs/commands.hpp"

namespace vosk_client {

using MessageBoxAction = std::move_only_function<void(engine::CommandBuffer&)>;

struct MessageBoxEvent {
    std::string message;
    std::optional<MessageBoxAction> ok_action;
    std::optional<MessageBoxAction> cancel_action;
};

} // namespace vosk_client
