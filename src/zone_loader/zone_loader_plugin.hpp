#pragma once

// Zone loading (a subsystem plugin of the client assembly): the zone asset, the zone loader system in
// `GameStages::ZoneChange` followed by the flush of its deferred commands, and the zone request and
// report events. The zone asset's loader needs the zone list and is added by the edition's game data
// loader. Main thread only.

#include "engine/app/plugin.hpp"

namespace vosk_client {

struct ZoneLoaderPlugin final : engine::Plugin {
    void build(engine::App& app) override;
};

} // namespace vosk_client
