#pragma once

// Stand-in: a hit landing now; the subsystem that reads it gives it its fields.

namespace vosk_client {

struct HitEvent {};

} // namespace vosk_client
