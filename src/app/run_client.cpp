/*
 * Each run mode pairs its first state with its options, and one shared routine then loads the
 * keys, opens the data sources, builds the application and runs it. The order is fixed because
 * each step feeds the next: the filesystem takes the keys, and the application takes both. A step
 * that fails returns EXIT_FAILURE to the caller, while a finished window loop ends the process
 * from here.
 */
#include "src/app/run_client.hpp"

#include <cstdlib>
#include <utility>

#include "engine/app/events.hpp"
#include "src/app/client_app.hpp"
#include "src/events/load_zone_event.hpp"
#include "src/startup/data_sources.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client {

namespace {

spdlog::logger& log() {
    return vosk_core::logger("vosk_offline_client");
}

} // namespace

int run_client(Config config, AppState first_state, RunClientOptions options) {
    const std::optional<KeysFile> keys = load_client_keys(config);
    auto vfs = create_virtual_filesystem(config.filesystem, keys ? &*keys : nullptr);
    if (!vfs) {
        log().critical("{}", vfs.error());
        return EXIT_FAILURE;
    }
    // Two layers are tested in turn: the outer one carries an error, the inner one is empty when
    // there is no data source. Only past both checks may `**vfs` be moved from.
    if (!*vfs) {
        // A failure, although the program ends without a fatal message: nothing could run.
        log().error("No filesystem devices");
        return EXIT_FAILURE;
    }
    engine::App app;
    auto network_thread =
        build_client_app(app, std::move(**vfs), keys ? &*keys : nullptr, config, first_state, std::move(options));
    if (!network_thread) {
        log().critical("{}", network_thread.error());
        return EXIT_FAILURE;
    }
    // Never returns: the process ends with the loop, and the network thread with it.
    exit_process(app.run());
}

int run_game(Config config, RunClientOptions options) {
    auto start = game_start(std::move(options));
    return run_client(std::move(config), start.first_state, std::move(start.options));
}

int run_model_viewer(Config config, RunClientOptions options) {
    auto start = model_viewer_start(std::move(options));
    return run_client(std::move(config), start.first_state, std::move(start.options));
}

int run_zone_viewer(Config config, std::uint16_t zone, RunClientOptions options) {
    auto start = zone_viewer_start(zone, std::move(options));
    return run_client(std::move(config), start.first_state, std::move(start.options));
}

RunModeStart game_start(RunClientOptions options) {
    return RunModeStart{AppState::GameLogin, std::move(options)};
}

RunModeStart model_viewer_start(RunClientOptions options) {
    return RunModeStart{AppState::ModelViewer, std::move(options)};
}

RunModeStart zone_viewer_start(std::uint16_t zone, RunClientOptions options) {
    // The given step is moved into the closure before the closure takes its place in the same
    // field. The lambda is `mutable` because calling the stored move-only function needs non-const
    // access.
    options.extra_setup = [zone, given = std::move(options.extra_setup)](engine::App& app) mutable {
        if (given) {
            given(app);
        }
        const auto id = vosk_data::ZoneId(zone == 0 ? 1 : zone);
        app.world().resource_mut<engine::Events<LoadZoneEvent>>()->send(
            LoadZoneEvent{.id = id, .despawn_other_zones = true});
    };
    return RunModeStart{AppState::ZoneViewer, std::move(options)};
}

void exit_process(int code) {
    // Has to come first, since `quick_exit` runs no static destructors or `atexit` handlers that
    // could still write out pending log lines.
    vosk_core::flush_logs();
    std::quick_exit(code);
}

} // namespace vosk_client
