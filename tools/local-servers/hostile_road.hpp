#pragma once

// The local servers' hostile mode (`--hostile`): the normal road first, then servers that lie and
// break, session after session, each step bounded in time:
//   game 1  after the zone join: packets that decode but make no sense (ids never spawned, the
//           player despawned, NaN and out-of-map positions, unknown NPCs and zones, slots past the
//           inventory, enormous counts, double spawns), then 100,000 spawns and moves within a
//           second, then mutated packets until the client drops the connection;
//   login 2 closes at once (a lost login step);
//   world 2 closes at once (a lost world step);
//   game 2  cuts a packet in the middle, stays silent, then closes;
//   game 3  sends a frame whose length field is past the frame limit;
//   game 4  closes at the connection request (a lost game join);
// every later session is served normally, so a new login reaches the game again. Each step is
// logged with its "hostile:" line, so a test script can wait for it.

#include "testing/servers/local_servers.hpp"

namespace vosk_local_servers {

// Hooks that play the steps above; `log` writes a line of the request log.
[[nodiscard]] vosk_testing_servers::LocalServersHooks
hostile_hooks(std::function<void(std::string_view server, std::string_view text)> log);

} // namespace vosk_local_servers
