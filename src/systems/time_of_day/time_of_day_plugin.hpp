#pragma once

// The world clock, the zone's time of day with its lighting, and the sun's shadow around the
// player, in every application state (a subsystem plugin of the client assembly).

#include "engine/app/plugin.hpp"

namespace vosk_client {

struct TimeOfDayPlugin final : engine::Plugin {
    void build(engine::App& app) override;
};

} // namespace vosk_client
