#pragma once

// Stand-in: the character-select screen's requests; the subsystem that reads it gives it its fields.

namespace vosk_client {

struct CharacterSelectEvent {};

} // namespace vosk_client
