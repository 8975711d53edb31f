#pragma once

// AES-128 in counter mode: keystream block j is the encryption of (counter + j) mod 2^128, the
// counter read big-endian. Encrypting and decrypting are the same operation. Each call uses its own
// cipher state; callable from any thread.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "vosk-file-readers/src/text_encoding.hpp"

namespace vosk_file_readers {

// None when the cipher library fails.
[[nodiscard]] std::optional<std::vector<std::uint8_t>>
aes128_ctr(ByteView bytes, const std::array<std::uint8_t, 16>& key, const std::array<std::uint8_t, 16>& counter);

} // namespace vosk_file_readers
