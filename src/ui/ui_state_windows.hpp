#pragma once

// Stand-in: the open flags of the in-game windows.

namespace vosk_client {

struct UiStateWindows {};

} // namespace vosk_client
