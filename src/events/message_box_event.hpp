#pragma once

// A request to show a message box: its text (a line break starts a new line), whether it blocks
// the screen while open, and the optional actions of its OK and Cancel buttons (an action that is
// given also shows its button). One action runs at most once, with the frame's deferred commands;
// the other is dropped unrun. Move-only (the actions are).

#include <functional>
#include <optional>
#include <string>

#include "engine/ecs/commands.hpp"

namespace vosk_client {

using MessageBoxAction = std::move_only_function<void(engine::CommandBuffer&)>;

struct MessageBoxEvent {
    std::string message;
    bool modal = false;
    std::optional<MessageBoxAction> ok_action{};
    std::optional<MessageBoxAction> cancel_action{};
};

} // namespace vosk_client
