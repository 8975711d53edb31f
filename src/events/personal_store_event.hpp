#pragma once

// Stand-in: opens another player's personal store; the subsystem that reads it gives it its fields.

namespace vosk_client {

struct PersonalStoreEvent {};

} // namespace vosk_client
