#pragma once

// Text forms of script numbers.

#include <string>

namespace vosk_client::lua4 {

// The shortest decimal text that reads back to the same value, without exponent and without a
// trailing ".0": 1.0 gives "1", 0.25 gives "0.25", 1e20 gives "100000000000000000000". NaN gives
// "NaN", infinities "inf" and "-inf".
[[nodiscard]] std::string format_lua4_number(double value);

// The debug form: always with a fraction or an exponent (1.0, 0.25, 1e+20, NaN, inf).
[[nodiscard]] std::string format_lua4_number_debug(double value);

} // namespace vosk_client::lua4
