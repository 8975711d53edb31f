#pragma once

// The client's subsystems as the assembly adds them. Each subsystem is one plugin that owns its
// systems, the events they read and send, its asset types and loaders and its shared resources;
// where a system is ordered against another subsystem's system it says so itself, and
// `configure_client_sets` orders the system sets the subsystems share. Registration order never
// orders systems. A new subsystem is one more plugin named in `add_client_plugins`. Main thread only.

#include "engine/app/app.hpp"
#include "src/app/run_client_options.hpp"
#include "src/settings/config.hpp"
#include "vosk-core/src/expected.hpp"

namespace vosk_client {

// Every subsystem plugin of the client, and the common start-up loading of the game data.
void add_client_plugins(engine::App& app, const Config& config, const RunClientOptions& options);

// Checks the network, UI and data versions in that order and registers what each selects: "zarn"
// the edition's systems, "custom" none. Any other text (case included) stops with "Unknown game
// network version {}", "Unknown game ui version {}" or "Unknown game data version {}"; later
// versions are then not checked. The data version "custom" also needs game data supplied by the
// run mode (a `GameData` resource present by now): without it start-up stops, since nothing else
// would load the data the start-up systems need.
[[nodiscard]] vosk_core::Result<void> register_version_systems(engine::App& app, const GameConfig& game);

} // namespace vosk_client
