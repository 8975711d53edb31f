#pragma once

// The X server's current cursor image (XFixes), kept apart from the test code because Xlib's
// macros clash with other headers.

#include <cstdint>
#include <optional>
#include <vector>

namespace vosk_client::testing {

struct XCursorImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t hotspot_x = 0;
    std::uint32_t hotspot_y = 0;
    std::vector<std::uint32_t> argb; // premultiplied, row by row
};

// None when no display can be opened or the server gives no image.
[[nodiscard]] std::optional<XCursorImage> read_x_cursor_image();

} // namespace vosk_client::testing
