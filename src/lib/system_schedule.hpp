#pragma once

// Where the client's systems run: schedule, state, set and order, plus the shared resources the
// assembly does not insert itself. Registration order never orders systems; only the constraints
// given here do. Each function is one step of the assembly, called in this order. Main thread only.

#include "engine/app/app.hpp"
#include "src/lib/config/config.hpp"
#include "src/lib/run_client_options.hpp"
#include "vosk-core/src/expected.hpp"

namespace vosk_client {

// The frame systems and the shared resources, before the network thread starts. Every resource
// of the table keeps a value inserted earlier, except `NameTagCache`, which starts empty.
void register_client_systems(engine::App& app, const RunClientOptions& options);

// The in-game command, movement, collision, mouse and camera systems (part of
// `register_client_systems`); `player_command_system` unless the options leave it out. The command
// system runs after the NPC model and collider systems, which must be registered in Update too.
void register_command_systems(engine::App& app, const RunClientOptions& options);

// The catalogue's per-frame system and the cursor system (part of `register_client_systems`).
void register_ui_resource_systems(engine::App& app);

// After the network thread has started: the connection systems, then the common start-up loading.
void register_startup_systems(engine::App& app);

// Checks the network, UI and data versions in that order and registers what each selects: "zarn"
// the edition's systems, "custom" none. Any other text (case included) stops with "Unknown game
// network version {}", "Unknown game ui version {}" or "Unknown game data version {}"; later
// versions are then not checked. The data version "custom" also needs game data supplied by the
// run mode (a `GameData` resource present by now): without it start-up stops, since nothing else
// would load the data the start-up systems need.
[[nodiscard]] vosk_core::Result<void> register_version_systems(engine::App& app, const GameConfig& game);

} // namespace vosk_client
