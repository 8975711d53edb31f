#pragma once

// The filled part of a HUD gauge: value ÷ maximum, where a maximum below 1 counts as 1 (a record
// without a maximum must not divide by zero), clamped to 0 … 1 so that the fill never leaves its
// bar; NaN gives 0. The texts beside a gauge show the true, unclamped numbers.

#include <algorithm>
#include <cmath>

namespace vosk_client {

[[nodiscard]] inline float hud_gauge_ratio(double value, double maximum) noexcept {
    const double ratio = value / std::max(maximum, 1.0);
    return std::isnan(ratio) ? 0.0f : static_cast<float>(std::clamp(ratio, 0.0, 1.0));
}

} // namespace vosk_client
