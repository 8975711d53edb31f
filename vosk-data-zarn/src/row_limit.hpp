#pragma once

// Tables are addressed by 16-bit ids: rows past 65,535 cannot be named and are skipped, with one
// warning per table. Safe from any thread.

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "vosk-core/src/log.hpp"

namespace vosk_data_zarn {

// The number of rows to read: at most 65,536 (rows 0 to 65,535).
[[nodiscard]] inline std::size_t addressable_rows(std::size_t rows, std::string_view table,
                                                  std::string_view log_target) {
    constexpr std::size_t limit = 0x10000;
    if (rows > limit) {
        vosk_core::logger(log_target).warn("{} has {} rows; rows past {} are skipped", table, rows, limit - 1);
    }
    return std::min(rows, limit);
}

} // namespace vosk_data_zarn
