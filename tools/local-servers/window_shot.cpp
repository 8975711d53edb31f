// vosk-window-shot WINDOW OUT.png [X Y W H R G B]: the pixels of an X window (its id, decimal or
// 0x-hex) as a PNG, for the scripted play test's screenshots. Prints the image's size and how many
// distinct colours it holds, so that a script can tell a drawn frame from a blank one. With a
// region and a colour, also prints which share of the region's pixels lie within 30 of the colour
// in every channel, and ends with status 3 when that is under half: a window that should cover the
// region with its background or buttons is not drawn.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <unordered_set>

#include "testing/files/png_writer.hpp"

namespace {

struct RegionCheck {
    int x, y, width, height;
    std::array<int, 3> colour;
};

// The share of the region's pixels near the colour; pixels outside the image count as far.
double share_near(const vosk_testing_files::Bytes& rgba, int image_width, int image_height, const RegionCheck& check) {
    long near = 0;
    const long total = static_cast<long>(check.width) * check.height;
    for (int y = check.y; y < check.y + check.height; ++y) {
        for (int x = check.x; x < check.x + check.width; ++x) {
            if (x < 0 || y < 0 || x >= image_width || y >= image_height) {
                continue;
            }
            const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * image_width + x) * 4;
            bool close = true;
            for (int c = 0; c < 3; ++c) {
                close = close && std::abs(p[c] - check.colour[static_cast<std::size_t>(c)]) <= 30;
            }
            near += close ? 1 : 0;
        }
    }
    return total > 0 ? static_cast<double>(near) / static_cast<double>(total) : 0.0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 10) {
        std::fprintf(stderr, "usage: vosk-window-shot WINDOW OUT.png [X Y W H R G B]\n");
        return 2;
    }
    std::optional<RegionCheck> check;
    if (argc == 10) {
        const auto arg = [&](int i) { return static_cast<int>(std::strtol(argv[i], nullptr, 10)); };
        check = RegionCheck{arg(3), arg(4), arg(5), arg(6), {arg(7), arg(8), arg(9)}};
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
    if (check) {
        const double share = share_near(rgba, attributes.width, attributes.height, *check);
        std::printf("%.0f%% of %dx%d at (%d, %d) near (%d, %d, %d)\n", share * 100.0, check->width, check->height,
                    check->x, check->y, check->colour[0], check->colour[1], check->colour[2]);
        if (share < 0.5) {
            return 3;
        }
    }
    return 0;
}
