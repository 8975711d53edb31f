#pragma once

// Stand-in: shows or hides the ground click marker; the subsystem that reads it gives it its fields.

namespace vosk_client {

struct MoveDestinationEffectEvent {};

} // namespace vosk_client
