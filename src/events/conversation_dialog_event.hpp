#pragma once

// Opens an NPC's conversation or an event dialog, each from its conversation file. A plain event
// value.

#include <string>
#include <variant>

#include "engine/ecs/entity.hpp"

namespace vosk_client {

struct ConversationDialogEvent {
    struct OpenNpcDialog {
        engine::Entity npc;
        std::string path;
        friend bool operator==(const OpenNpcDialog&, const OpenNpcDialog&) = default;
    };
    struct OpenEventDialog {
        std::string path;
        friend bool operator==(const OpenEventDialog&, const OpenEventDialog&) = default;
    };
    std::variant<OpenNpcDialog, OpenEventDialog> value;
    friend bool operator==(const ConversationDialogEvent&, const ConversationDialogEvent&) = default;
};

} // namespace vosk_client
