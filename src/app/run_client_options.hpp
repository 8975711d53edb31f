#pragma once

// What a run mode hands to the application assembly besides the settings and the first state.

#include <functional>

#include "engine/app/app.hpp"

namespace vosk_client {

struct RunClientOptions {
    // Run once on the application being built, after the system registrations and before the
    // version checks; empty when the run mode has none.
    std::move_only_function<void(engine::App&)> extra_setup;
    // Leaves `player_command_system` out of the schedule.
    bool skip_player_command_system = false;
};

} // namespace vosk_client
