#pragma once

// Stand-in: name-tag textures by name text and the tags waiting for fonts.

namespace vosk_client {

struct NameTagCache {};

} // namespace vosk_client
