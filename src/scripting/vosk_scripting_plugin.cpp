#include "src/scripting/vosk_scripting_plugin.hpp"

#include "engine/app/app.hpp"

namespace vosk_client {

void VoskScriptingPlugin::build(engine::App& /*app*/) {}

} // namespace vosk_client
