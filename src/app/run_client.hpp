#pragma once

// The three run modes and the assembly they share. `run_client` builds the application and hands
// the main thread to the window loop; when the loop ends the process exits at once with its code,
// and the network thread ends with the process. It returns only when start-up stops early, with
// the exit status for `main`. Main thread only.

#include <cstdint>

#include "src/app/run_client_options.hpp"
#include "src/core/app_state.hpp"
#include "src/settings/config.hpp"

namespace vosk_client {

// Status 1 when there is no data source or start-up stops with a fatal message.
[[nodiscard]] int run_client(Config config, AppState first_state, RunClientOptions options);

[[nodiscard]] int run_game(Config config, RunClientOptions options);
[[nodiscard]] int run_model_viewer(Config config, RunClientOptions options = {});
[[nodiscard]] int run_zone_viewer(Config config, std::uint16_t zone, RunClientOptions options = {});

// How each run mode starts the assembly: its first state and its options. The zone viewer's set-up
// step runs the given one, then queues one `LoadZoneEvent` for `zone` (1 for 0) that despawns every
// other zone, so the zone loader finds it in the first frame.
struct RunModeStart {
    AppState first_state;
    RunClientOptions options;
};
[[nodiscard]] RunModeStart game_start(RunClientOptions options);
[[nodiscard]] RunModeStart model_viewer_start(RunClientOptions options = {});
[[nodiscard]] RunModeStart zone_viewer_start(std::uint16_t zone, RunClientOptions options = {});

// Flushes the logs and ends the process at once with `code`: no static destructor runs while the
// network thread may still be alive.
[[noreturn]] void exit_process(int code);

} // namespace vosk_client
