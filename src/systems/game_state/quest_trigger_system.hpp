#pragma once

// Runs the quest triggers asked for by zone objects and the game server, in order: the server's
// report that a trigger ran applies its rewards here; a request checks the chain here and, when it
// passes, asks the game server to run it.

#include "engine/app/events.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/events/quest_trigger_event.hpp"
#include "src/scripting/script_function_context.hpp"

namespace vosk_client {

void quest_trigger_system(engine::EventIn<QuestTriggerEvent> events, ScriptFunctionContext context,
                          ScriptFunctionResources resources);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::quest_trigger_system)
