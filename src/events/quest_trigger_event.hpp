#pragma once

// A quest trigger to run on the client, named by the hash of its name. A plain event value.

#include <variant>

#include "vosk-data/src/quest_trigger_hash.hpp"

namespace vosk_client {

struct QuestTriggerEvent {
    // The server ran the trigger: apply its rewards here.
    struct ApplyRewards {
        vosk_data::QuestTriggerHash hash;
        friend bool operator==(const ApplyRewards&, const ApplyRewards&) = default;
    };
    // Check the trigger's conditions here and, when they pass, ask the server to run it.
    struct DoTrigger {
        vosk_data::QuestTriggerHash hash;
        friend bool operator==(const DoTrigger&, const DoTrigger&) = default;
    };
    std::variant<ApplyRewards, DoTrigger> value;
    friend bool operator==(const QuestTriggerEvent&, const QuestTriggerEvent&) = default;
};

} // namespace vosk_client
