#pragma once

// Stand-in: the open flags of the debug windows (all false by default).

namespace vosk_client {

struct UiStateDebugWindows {};

} // namespace vosk_client
