/*
 * Converts logical sizes to the whole pixels that WindowResolution stores. The logical size is
 * derived from them, so a new override rewrites the pixels, while a new base factor leaves them
 * alone.
 */
#include "engine/window/window.hpp"

#include <cmath>

#include "vosk-core/src/numeric.hpp"

namespace engine {

void WindowResolution::set(float logical_width, float logical_height) noexcept {
    physical_width_ = vosk_core::saturating_cast<std::uint32_t>(logical_width * scale_factor());
    physical_height_ = vosk_core::saturating_cast<std::uint32_t>(logical_height * scale_factor());
}

void WindowResolution::set_scale_factor_override(std::optional<float> factor) noexcept {
    if (factor && !(std::isfinite(*factor) && *factor > 0.0f)) {
        return;
    }
    // Read under the old factor: 1280 pixels at 2 give 640, which at 1.5 become 960.
    const float w = width();
    const float h = height();
    scale_factor_override_ = factor;
    set(w, h);
}

void WindowResolution::set_base_scale_factor(float factor) noexcept {
    if (std::isfinite(factor) && factor > 0.0f) {
        base_scale_factor_ = factor;
    }
}

} // namespace engine
