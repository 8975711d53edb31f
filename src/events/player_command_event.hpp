#pragma once

// Stand-in: the player's intents from mouse input and windows; the subsystem that reads it gives it its fields.

namespace vosk_client {

struct PlayerCommandEvent {};

} // namespace vosk_client
