/*
 * Copies the cursor image reported by XFixes into a plain struct over a connection opened and
 * closed within the call, so no Xlib data reaches the caller.
 */
#include "src/tests/ui/x_cursor_image.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace vosk_client::testing {

std::optional<XCursorImage> read_x_cursor_image() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return std::nullopt;
    }
    std::optional<XCursorImage> seen;
    if (XFixesCursorImage* image = XFixesGetCursorImage(display)) {
        seen = XCursorImage{image->width, image->height, image->xhot, image->yhot, {}};
        for (std::size_t i = 0; i < std::size_t{image->width} * image->height; ++i) {
            // XFixes delivers each pixel in an `unsigned long`, which is 64 bits wide on common
            // 64-bit systems, so the pixels are narrowed one by one instead of being copied as a
            // block.
            seen->argb.push_back(static_cast<std::uint32_t>(image->pixels[i]));
        }
        XFree(image);
    }
    XCloseDisplay(display);
    return seen;
}

} // namespace vosk_client::testing
