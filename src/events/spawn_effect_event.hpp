#pragma once

// Stand-in: an effect spawn request; the subsystem that reads it gives it its fields.

namespace vosk_client {

struct SpawnEffectEvent {};

} // namespace vosk_client
