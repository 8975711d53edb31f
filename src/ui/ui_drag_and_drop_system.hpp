#pragma once

// Stand-in: the drag in progress (nothing by default).

namespace vosk_client {

struct UiStateDragAndDrop {};

} // namespace vosk_client
