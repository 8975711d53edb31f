#pragma once

// Entity models (a subsystem plugin of the client assembly): the mesh loaders, and the model
// systems in Update, in every state, each collider system after its model system; in PostUpdate
// the eye blinks, and the vehicle system in `GameStages::AfterUpdate`. Main thread only.

#include "engine/app/plugin.hpp"

namespace vosk_client {

struct ModelPlugin final : engine::Plugin {
    void build(engine::App& app) override;
};

} // namespace vosk_client
