#pragma once

// Stand-in: one loaded dialog layout.

namespace vosk_client {

struct Dialog {};

} // namespace vosk_client
