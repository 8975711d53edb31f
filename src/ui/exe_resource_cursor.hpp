#pragma once

// Stand-in: one cursor read from the game's client executable (hot spot, size, pixels).

namespace vosk_client {

struct ExeResourceCursor {};

} // namespace vosk_client
