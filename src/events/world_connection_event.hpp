#pragma once

// Stand-in: notices from the world-server connection; the subsystem that reads it gives it its fields.

namespace vosk_client {

struct WorldConnectionEvent {};

} // namespace vosk_client
