/*
 * Follows a chain of quest triggers for a check or for applying rewards; the two differ only in
 * the callable given to the walk. The walk owns the quest context, so a quest selected by one
 * trigger stays selected for later ones. quest_request_trigger runs the check and then only sends
 * a message, applying no reward itself.
 */
#include "src/scripting/quest_functions.hpp"

#include <string>
#include <unordered_set>
#include <utility>

#include "src/resources/send_server_message.hpp"
#include "src/scripting/quest_condition_functions.hpp"
#include "src/scripting/quest_function_context.hpp"
#include "src/scripting/quest_reward_functions.hpp"

namespace vosk_client {

namespace {

using vosk_file_readers::qsd::QsdTrigger;

// The walk shared by both entry points; `passes` decides one trigger.
template <class Passes>
QuestTriggerOutcome walk_trigger_chain(const ScriptFunctionResources& resources, vosk_data::QuestTriggerHash hash,
                                       Passes&& passes) {
    const vosk_data::QuestDatabase* database = resources.game_data->quest_database.get();
    const QsdTrigger* trigger = database != nullptr ? database->get_trigger_by_hash(hash) : nullptr;
    if (trigger == nullptr) {
        return QuestTriggerOutcome::NotFound;
    }
    QuestFunctionContext quest_context;
    QuestTriggerOutcome outcome = QuestTriggerOutcome::Failed;
    std::unordered_set<const QsdTrigger*> visited;
    // insert reports false for a trigger already seen, so a cycle from A to B and back ends before
    // A is tried again. A null trigger ends the walk too.
    while (trigger != nullptr && visited.insert(trigger).second) {
        if (!passes(quest_context, *trigger)) {
            trigger = trigger->next_trigger_name ? database->get_trigger_by_name(*trigger->next_trigger_name) : nullptr;
            continue;
        }
        // Passed is kept from here on: if A passes and leads to B, and B fails with no next
        // trigger, the result is still Passed.
        outcome = QuestTriggerOutcome::Passed;
        if (!quest_context.next_trigger_name) {
            break;
        }
        // The name is cleared as it is taken; otherwise a following trigger that passes without a
        // Trigger reward would be sent to the same name again.
        const std::string next = std::exchange(quest_context.next_trigger_name, std::nullopt).value();
        trigger = database->get_trigger_by_name(next);
    }
    return outcome;
}

} // namespace

QuestTriggerOutcome quest_check_conditions(const ScriptFunctionResources& resources, ScriptFunctionContext& context,
                                           vosk_data::QuestTriggerHash hash) {
    return walk_trigger_chain(resources, hash, [&](QuestFunctionContext& quest_context, const QsdTrigger& trigger) {
        // The second step runs only after the conditions pass, so a failed trigger leaves no next
        // name behind.
        return quest_trigger_check_conditions(resources, context, quest_context, trigger) &&
               quest_triggers_skip_rewards(quest_context, trigger);
    });
}

QuestTriggerOutcome quest_apply_rewards(const ScriptFunctionResources& resources, ScriptFunctionContext& context,
                                        vosk_data::QuestTriggerHash hash) {
    return walk_trigger_chain(resources, hash, [&](QuestFunctionContext& quest_context, const QsdTrigger& trigger) {
        return quest_trigger_check_conditions(resources, context, quest_context, trigger) &&
               quest_triggers_apply_rewards(resources, context, quest_context, trigger);
    });
}

bool quest_request_trigger(const ScriptFunctionResources& resources, ScriptFunctionContext& context,
                           vosk_data::QuestTriggerHash hash) {
    if (quest_check_conditions(resources, context, hash) != QuestTriggerOutcome::Passed) {
        return false;
    }
    // The request carries the starting hash, even when a later trigger of the chain was the one
    // that passed.
    send_server_message(resources.game_connection,
                        vosk_game_common::ClientMessage{vosk_game_common::client_message::QuestTrigger{hash}});
    return true;
}

} // namespace vosk_client
