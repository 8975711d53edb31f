/*
 * Passes each quest trigger event's hash to one of two quest functions: applying rewards for
 * `ApplyRewards`, requesting the trigger for any other kind.
 */
#include "src/systems/quest_trigger_system.hpp"

#include "src/scripting/quest_functions.hpp"

namespace vosk_client {

void quest_trigger_system(engine::EventIn<QuestTriggerEvent> events, ScriptFunctionContext context,
                          ScriptFunctionResources resources) {
    for (const QuestTriggerEvent& event : events.read()) {
        std::visit(
            [&](const auto& kind) {
                using Kind = std::decay_t<decltype(kind)>;
                // Both results are discarded, so a call that reports failure doesn't keep later
                // events from being handled.
                if constexpr (std::is_same_v<Kind, QuestTriggerEvent::ApplyRewards>) {
                    (void)quest_apply_rewards(resources, context, kind.hash);
                } else {
                    (void)quest_request_trigger(resources, context, kind.hash);
                }
            },
            event.value);
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::quest_trigger_system)
