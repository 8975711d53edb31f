#pragma once

// Decoders and the one encoder for the text encodings of the game files. Decoders follow the web's
// encoding standard: malformed input becomes U+FFFD and decoding never fails. All results are
// UTF-8. Thread-safe: the tables are immutable.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vosk_file_readers {

using ByteView = std::span<const std::uint8_t>;

// Appends one code point as UTF-8 (surrogates and values past U+10FFFF become U+FFFD).
void append_utf8(std::string& out, char32_t code_point);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
[[nodiscard]] bool is_valid_utf8(ByteView bytes) noexcept;

[[nodiscard]] std::string decode_utf8(ByteView bytes);
[[nodiscard]] std::string decode_utf16le(ByteView bytes);
[[nodiscard]] std::string decode_utf16be(ByteView bytes);
// EUC-KR as the web defines it: the whole CP949 (Unified Hangul Code) range.
[[nodiscard]] std::string decode_euc_kr(ByteView bytes);

// Encodes UTF-8 text as EUC-KR; a character EUC-KR cannot represent is written as an HTML decimal
// reference ("&#128512;"). Malformed UTF-8 in the input is encoded as U+FFFD would be.
[[nodiscard]] std::string encode_euc_kr(std::string_view utf8);

} // namespace vosk_file_readers
