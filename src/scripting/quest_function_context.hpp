#pragma once

// The state of one walk along a quest-trigger chain: created empty for each walk and shared by
// every trigger of it. A plain value, used on the walking system's thread only.

#include <cstddef>
#include <optional>
#include <string>

namespace vosk_client {

struct QuestFunctionContext {
    // An active-quest slot (0 to 9 when valid), chosen by a SelectQuest condition or by the
    // SelectQuest and AddQuest rewards.
    std::optional<std::size_t> selected_quest_index;
    // The trigger the walk continues with once the current one has passed (a Trigger reward).
    std::optional<std::string> next_trigger_name;
};

} // namespace vosk_client
