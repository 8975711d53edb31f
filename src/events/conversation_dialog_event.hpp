#pragma once

// Stand-in: opens an NPC conversation or an event dialog; the subsystem that reads it gives it its fields.

namespace vosk_client {

struct ConversationDialogEvent {};

} // namespace vosk_client
