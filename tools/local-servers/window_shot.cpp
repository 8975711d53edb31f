// vosk-window-shot WINDOW OUT.png: the pixels of an X window (its id, decimal or 0x-hex) as a PNG,
// for the scripted play test's screenshots. Prints the image's size and how many distinct colours
// it holds, so that a script can tell a drawn frame from a blank one.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unordered_set>

#include "testing/files/png_writer.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vosk-window-shot WINDOW OUT.png\n");
        return 2;
    }
    const unsigned long window = std::strtoul(argv[1], nullptr, 0);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    XWindowAttributes attributes{};
    XImage* image = nullptr;
    if (XGetWindowAttributes(display, window, &attributes) != 0) {
        image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                          static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    }
    if (image == nullptr) {
        std::fprintf(stderr, "no image of window %lu\n", window);
        XCloseDisplay(display);
        return 1;
    }
    vosk_testing_files::Bytes rgba;
    rgba.reserve(static_cast<std::size_t>(attributes.width) * static_cast<std::size_t>(attributes.height) * 4);
    std::unordered_set<unsigned long> colours;
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            colours.insert(p & 0xFFFFFFu);
            rgba.push_back(static_cast<std::uint8_t>((p & image->red_mask) >> 16));
            rgba.push_back(static_cast<std::uint8_t>((p & image->green_mask) >> 8));
            rgba.push_back(static_cast<std::uint8_t>(p & image->blue_mask));
            rgba.push_back(255);
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    const auto png = vosk_testing_files::write_png(static_cast<std::uint32_t>(attributes.width),
                                                   static_cast<std::uint32_t>(attributes.height), rgba, 3);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%dx%d, %zu colours\n", attributes.width, attributes.height, colours.size());
    return 0;
}
