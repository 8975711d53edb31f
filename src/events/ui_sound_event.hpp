#pragma once

// Stand-in: a UI sound to play; the subsystem that reads it gives it its fields.

namespace vosk_client {

struct UiSoundEvent {};

} // namespace vosk_client
