#pragma once

// Stand-in: log in, or select a server and channel; the subsystem that reads it gives it its fields.

namespace vosk_client {

struct LoginEvent {};

} // namespace vosk_client
