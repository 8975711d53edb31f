#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vosk_network_common {

// Windows-1252 to UTF-8. The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to the C1 controls of the same value.
[[nodiscard]] std::string decode_windows_1252(std::span<const std::uint8_t> bytes);

} // namespace vosk_network_common
