#pragma once

// The pixels of an X window (XGetImage), kept apart from the test code because Xlib's macros clash
// with other headers.

#include <cstdint>
#include <optional>
#include <vector>

namespace vosk_client::testing {

struct XWindowImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba; // row 0 at the top
};

// None when no display can be opened or the window gives no image.
[[nodiscard]] std::optional<XWindowImage> read_x_window_image(unsigned long window);

} // namespace vosk_client::testing
