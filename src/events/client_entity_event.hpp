#pragma once

// Stand-in: notices about a server entity (level-up, death); the subsystem that reads it gives it its fields.

namespace vosk_client {

struct ClientEntityEvent {};

} // namespace vosk_client
