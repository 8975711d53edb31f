#pragma once

// Requests to the NPC store window. A plain event value.

#include <variant>

#include "vosk-game-common/src/messages/client_entity_id.hpp"

namespace vosk_client {

struct NpcStoreEvent {
    // Open the store of this NPC.
    struct Open {
        vosk_game_common::ClientEntityId client_entity_id;
        friend bool operator==(const Open&, const Open&) = default;
    };

    std::variant<Open> value;
    friend bool operator==(const NpcStoreEvent&, const NpcStoreEvent&) = default;
};

} // namespace vosk_client
