#pragma once

#include <optional>
#include <string_view>

namespace vosk_client {

// The number rule of layout files: optional sign, digits with an optional decimal point (at least
// one digit), optional exponent; or "inf", "infinity", "nan" in any letter case. No blanks.
[[nodiscard]] std::optional<float> parse_layout_number(std::string_view text) noexcept;

} // namespace vosk_client
