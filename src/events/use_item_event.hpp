#pragma once

// Stand-in: an entity used an item; the subsystem that reads it gives it its fields.

namespace vosk_client {

struct UseItemEvent {};

} // namespace vosk_client
