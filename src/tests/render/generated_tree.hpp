#pragma once

// What the render tests on generated data share: the small generated tree as a filesystem
// (vosk_testing_sample_data::small_sample_filesystem), and pixel reads from frames of any width.

#include <cstdint>
#include <memory>
#include <vector>

#include "src/tests/render/render_test_app.hpp"
#include "testing/files/memory_device.hpp"
#include "testing/sample_data/sample_data.hpp"
#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_client::testing {

inline Rgba pixel_in(const std::vector<std::uint8_t>& p, std::uint32_t width, std::uint32_t x, std::uint32_t y) {
    const std::size_t i = (std::size_t{y} * width + x) * 4;
    return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

inline int brightness(Rgba c) {
    return c.r + c.g + c.b;
}

} // namespace vosk_client::testing
