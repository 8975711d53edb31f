#pragma once

// A zone event object's system function opens its event conversation; the client knows ten of
// them, by exact name. Any other name is logged and ignored.

#include <optional>
#include <string_view>

#include "engine/app/events.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/events/conversation_dialog_event.hpp"
#include "src/events/system_func_event.hpp"

namespace vosk_client {

// The conversation file a system function opens; none for an unknown name.
[[nodiscard]] std::optional<std::string_view> system_func_conversation(std::string_view name) noexcept;

void system_func_event_system(engine::EventIn<SystemFuncEvent> events,
                              engine::EventOut<ConversationDialogEvent> conversations);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::system_func_event_system)
