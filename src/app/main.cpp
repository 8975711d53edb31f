// The executable: start-up up to the run mode, then the chosen run mode. The run mode ends the
// process itself when its window loop ends; it returns only when start-up stops early.

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "src/app/run_client.hpp"
#include "src/credentials/credential_store.hpp"
#include "src/credentials/session_bus.hpp"
#include "src/settings/config_file.hpp"
#include "src/settings/config_saver.hpp"
#include "src/startup/allocator_policy.hpp"
#include "src/startup/startup.hpp"

namespace {

int run_mode(vosk_client::StartupPlan& plan) {
    using namespace vosk_client;
    // Windows that change a setting (the login and settings windows, also in the viewers, whose debug
    // menu leads to the game) write the settings back through the storage of this run.
    RunClientOptions options;
    options.extra_setup = [storage = plan.storage.get()](engine::App& app) {
        app.insert_resource(ConfigSaver{
            [storage](const Config& config) { save_config(config, config.filesystem.config_path, *storage); },
            [storage] { return storage->passwords().take_notice(); }});
    };
    if (std::holds_alternative<RunModelViewer>(plan.mode)) {
        return run_model_viewer(std::move(plan.config), std::move(options));
    }
    if (const auto* zone_viewer = std::get_if<RunZoneViewer>(&plan.mode)) {
        return run_zone_viewer(std::move(plan.config), zone_viewer->zone, std::move(options));
    }
    return run_game(std::move(plan.config), std::move(options));
}

} // namespace

int main(int argc, char** argv) {
    vosk_client::set_allocator_policy();
    vosk_client::disable_session_bus_autolaunch();
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    auto prepared = vosk_client::prepare_startup(args, vosk_client::make_platform_credential_store());
    if (auto* exit = std::get_if<vosk_client::CommandLineExit>(&prepared)) {
        std::fputs(exit->output.c_str(), exit->error ? stderr : stdout);
        vosk_client::exit_process(exit->exit_code);
    }
    // The settings storage (and its credential worker) stays alive for the whole run.
    auto& plan = std::get<vosk_client::StartupPlan>(prepared);
    vosk_client::exit_process(run_mode(plan));
}
