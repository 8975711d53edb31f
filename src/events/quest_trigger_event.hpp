#pragma once

// Stand-in: applies or checks a quest trigger; the subsystem that reads it gives it its fields.

namespace vosk_client {

struct QuestTriggerEvent {};

} // namespace vosk_client
