#pragma once

// A guard in front of libvorbis: it accepts a setup header whose codebook has no dimensions and
// then divides by that dimension while decoding audio, so such a stream is refused before it is
// opened.

#include <cstdint>
#include <span>

#include "vosk-core/src/expected.hpp"

namespace vosk_client {

// Walks the codebooks of the setup header of every Vorbis stream in the Ogg `bytes` and fails with
// "Invalid Ogg Vorbis setup header: codebook {} has no dimensions" (counted from 0) on the first
// one of dimension 0. Anything else wrong with the headers (a missing packet, a bad sync, a
// truncated book) is left for libvorbis to report.
[[nodiscard]] vosk_core::Result<void> check_vorbis_codebook_dimensions(std::span<const std::uint8_t> bytes);

} // namespace vosk_client
