#pragma once

// One zlib stream (RFC 1950 around RFC 1951 data), inflated to its end. Callable from any thread.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/text_encoding.hpp"

namespace vosk_file_readers {

// Bytes after the end of the stream are ignored. A damaged or cut stream fails with the
// inflater's message; so does a stream that would grow past `max_bytes`.
[[nodiscard]] vosk_core::Result<std::vector<std::uint8_t>> inflate_zlib(ByteView bytes, std::size_t max_bytes);

} // namespace vosk_file_readers
