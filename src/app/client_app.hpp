#pragma once

// The application assembly: the client's engine application built from the settings, up to the
// point where the window loop would take over. `run_client` (run_client.hpp) is this plus the loop;
// tests and benchmarks build the same application and step its frames themselves. Main thread only.

#include <memory>
#include <optional>

#include "engine/app/app.hpp"
#include "src/app/run_client_options.hpp"
#include "src/core/app_state.hpp"
#include "src/settings/config.hpp"
#include "src/settings/keys_file.hpp"
#include "src/startup/network_thread_start.hpp"
#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_client {

using SharedFilesystem = std::shared_ptr<const vosk_file_readers::VirtualFilesystem>;

struct ClientAppSettings {
    // No native window and no GPU: the window entity exists with its size, nothing is drawn.
    bool headless = false;
};

// The configured keys file; none when none is configured or it cannot be read (logged).
[[nodiscard]] std::optional<KeysFile> load_client_keys(const Config& config);

// Assembles the client on `app` over the filesystem: resources, plugins, asset loaders, state,
// events, systems, the network thread, the run mode's extra set-up, the version checks and the
// set order. `keys` (may be null) supplies the packet codec. An error (an unknown game version, a
// missing data loader, no network thread) means the app must not run. The handle keeps the
// network thread for as long as the app runs.
[[nodiscard]] vosk_core::Result<NetworkThreadHandle> build_client_app(engine::App& app, SharedFilesystem vfs,
                                                                      const KeysFile* keys, const Config& config,
                                                                      AppState first_state, RunClientOptions options,
                                                                      const ClientAppSettings& settings = {});

} // namespace vosk_client
