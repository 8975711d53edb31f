#pragma once

// Stand-in: notices from the game-server connection for the character-select screen; the subsystem that reads it gives
// it its fields.

namespace vosk_client {

struct GameConnectionEvent {};

} // namespace vosk_client
