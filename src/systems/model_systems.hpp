#pragma once

// Where the entity model systems run (part of the client assembly): in Update, in every state, each
// collider system after its model system; in PostUpdate the eye blinks, and the vehicle system in
// `GameStages::AfterUpdate`. Main thread only.

#include "engine/app/app.hpp"

namespace vosk_client {

void register_model_systems(engine::App& app);

} // namespace vosk_client
