#pragma once

// Stand-in: a projectile request from an animation frame; the subsystem that reads it gives it its fields.

namespace vosk_client {

struct SpawnProjectileEvent {};

} // namespace vosk_client
