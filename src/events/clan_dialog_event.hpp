#pragma once

// Requests to the create-clan window. A plain event value.

namespace vosk_client {

enum class ClanDialogEvent {
    Open,
};

} // namespace vosk_client
