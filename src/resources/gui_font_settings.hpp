#pragma once

// Which fonts the client's start-up puts into the GUI atlas. The Hangul merge adds about 11,700
// glyphs and a 2048 × 2048 atlas that takes a noticeable time to build (seconds under the
// sanitizers), so an app that draws nothing (headless) leaves it out. Plain value.

namespace vosk_client {

struct GuiFontSettings {
    bool hangul = true;
};

} // namespace vosk_client
