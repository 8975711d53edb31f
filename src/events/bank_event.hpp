#pragma once

// Requests to the bank window. A plain event value.

#include <variant>

#include "vosk-game-common/src/messages/client_entity_id.hpp"

namespace vosk_client {

struct BankEvent {
    // A conversation asked for the bank of this banker NPC; the window asks the server for it.
    struct OpenBankFromClientEntity {
        vosk_game_common::ClientEntityId client_entity_id;
        friend bool operator==(const OpenBankFromClientEntity&, const OpenBankFromClientEntity&) = default;
    };
    // The bank's contents arrived: show the window.
    struct Show {
        friend bool operator==(const Show&, const Show&) = default;
    };

    std::variant<OpenBankFromClientEntity, Show> value;
    friend bool operator==(const BankEvent&, const BankEvent&) = default;
};

} // namespace vosk_client
