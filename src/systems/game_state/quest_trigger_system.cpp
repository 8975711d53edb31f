/*
 * Hands quest trigger events to the two quest script functions, one at a time in reading order,
 * all with the same script context and resources.
 */
#include "src/systems/game_state/quest_trigger_system.hpp"

#include "src/scripting/quest_functions.hpp"
#include "vosk-core/src/overloaded.hpp"

namespace vosk_client {

void quest_trigger_system(engine::EventIn<QuestTriggerEvent> events, ScriptFunctionContext context,
                          ScriptFunctionResources resources) {
    // Both results are discarded, so the outcome of one trigger does not keep the next event from
    // being handled. Each alternative of the event's variant needs a matching lambda here, or
    // std::visit does not compile.
    for (const QuestTriggerEvent& event : events.read()) {
        std::visit(vosk_core::Overloaded{
                       [&](const QuestTriggerEvent::ApplyRewards& apply) {
                           (void)quest_apply_rewards(resources, context, apply.hash);
                       },
                       [&](const QuestTriggerEvent::DoTrigger& trigger) {
                           (void)quest_request_trigger(resources, context, trigger.hash);
                       },
                   },
                   event.value);
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::quest_trigger_system)
