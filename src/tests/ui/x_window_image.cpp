/*
 * Reads a window's current pixels over a short-lived X connection and repacks them as RGBA bytes,
 * so the caller needs no Xlib types.
 */
#include "src/tests/ui/x_window_image.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vosk_client::testing {

std::optional<XWindowImage> read_x_window_image(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return std::nullopt;
    }
    XWindowAttributes attributes{};
    std::optional<XWindowImage> out;
    // Returns zero on failure. The attributes supply the size for the image request, so the whole
    // window is read.
    if (XGetWindowAttributes(display, window, &attributes) != 0) {
        XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (image != nullptr) {
            XWindowImage result;
            result.width = static_cast<std::uint32_t>(attributes.width);
            result.height = static_cast<std::uint32_t>(attributes.height);
            result.rgba.reserve(std::size_t{result.width} * result.height * 4);
            for (int y = 0; y < attributes.height; ++y) {
                for (int x = 0; x < attributes.width; ++x) {
                    const unsigned long p = XGetPixel(image, x, y);
                    // The shifts fit a visual with red in bits 16 to 23, green in 8 to 15 and blue
                    // in 0 to 7: 0x336699 becomes 0x33, 0x66, 0x99.
                    result.rgba.push_back(static_cast<std::uint8_t>((p & image->red_mask) >> 16));
                    result.rgba.push_back(static_cast<std::uint8_t>((p & image->green_mask) >> 8));
                    result.rgba.push_back(static_cast<std::uint8_t>(p & image->blue_mask));
                    // Alpha is fixed at opaque; whatever the window keeps in its upper bits is
                    // dropped.
                    result.rgba.push_back(255);
                }
            }
            // The pixels are already copied into `result`, so the X image can be released here.
            XDestroyImage(image);
            out = std::move(result);
        }
    }
    XCloseDisplay(display);
    return out;
}

} // namespace vosk_client::testing
