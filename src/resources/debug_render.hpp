#pragma once

// Stand-in: the debug drawing switches (all off by default).

namespace vosk_client {

struct DebugRenderConfig {};

} // namespace vosk_client
