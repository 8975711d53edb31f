#pragma once

// The entry point's work before a run mode starts: the working directory, the per-user storage
// folder, the choice of the settings file, the command-line overrides and the run mode. The
// executable's `main` calls `prepare_startup` and then the chosen run mode. Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "src/settings/command_line.hpp"
#include "src/settings/config.hpp"
#include "src/settings/config_file.hpp"
#include "vosk-core/src/expected.hpp"

namespace vosk_client {

struct RunGame {};
struct RunModelViewer {};
struct RunZoneViewer {
    std::uint16_t zone = 0;
};
using RunMode = std::variant<RunGame, RunModelViewer, RunZoneViewer>;

// Makes the executable's folder the working directory when "data.idx" is not in the working
// directory but lies there. Every failure leaves the working directory as it was, silently.
void fix_working_directory(const std::optional<std::filesystem::path>& executable);

// The running executable, when the platform tells.
[[nodiscard]] std::optional<std::filesystem::path> current_executable_path();

// The per-user storage folder from the environment: $XDG_DATA_HOME (when absolute), else
// $HOME/.local/share, joined with "vosk-offline-client" and "data". An error when neither is set.
[[nodiscard]] vosk_core::Result<std::filesystem::path>
find_local_storage_dir(const std::function<const char*(const char*)>& getenv);

// LOCAL_STORAGE_DIR: computed from the process environment on first use and then fixed. Stops the
// program when there is no per-user folder. Thread-safe.
[[nodiscard]] const std::filesystem::path& local_storage_dir();

// Creates the folder with its missing parents; on failure logs "Failed to create storage directory
// {}" with the system's error and returns false.
bool create_local_storage_dir(const std::filesystem::path& folder);

// --config when given, else "config.toml" when the working directory has one, else the file in
// the storage folder.
[[nodiscard]] std::filesystem::path choose_config_path(const CommandLineOptions& options,
                                                       const std::filesystem::path& storage_dir);

// The overrides in their order, then the command-line data sources, then "data.idx" of the working
// directory when there is still no data source. Invalid numbers leave the settings unchanged.
void apply_command_line(Config& config, const CommandLineOptions& options);

[[nodiscard]] RunMode choose_run_mode(const CommandLineOptions& options);

// What `main` hands to the chosen run mode.
struct StartupPlan {
    Config config;
    RunMode mode;
    std::unique_ptr<SettingsStorage> storage;
};

// The whole start-up up to the run mode, over the process arguments (without the program name);
// `CommandLineExit` when the parser ends the program. `credentials` keeps the password
// (`make_platform_credential_store()` in the executable).
[[nodiscard]] std::variant<StartupPlan, CommandLineExit> prepare_startup(std::span<const std::string> args,
                                                                         std::unique_ptr<CredentialStore> credentials);

} // namespace vosk_client
