// vosk-window-shot WINDOW OUT.png [[--find] X Y W H R G B]: the pixels of an X window (its id,
// decimal or 0x-hex) as a PNG, for the scripted play test's screenshots. Prints the image's size and
// how many distinct colours it holds, so that a script can tell a drawn frame from a blank one. With
// a region and a colour, also prints which share of the region's pixels lie within 30 of the colour
// in every channel, and ends with status 3 when that is under half: a window that should cover the
// region with its background or buttons is not drawn. With --find, it looks in the region for a
// thing of that colour instead (within 14 in every channel, such as a monster on the ground):
// prints "found X Y" at the middle of its pixels, and ends with status 3 when fewer than 20 match.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "testing/files/png_writer.hpp"

namespace {

struct RegionCheck {
    int x, y, width, height;
    std::array<int, 3> colour;
    bool find = false;
};

bool near_colour(const std::uint8_t* p, const std::array<int, 3>& colour, int tolerance) {
    for (std::size_t c = 0; c < 3; ++c) {
        if (std::abs(p[c] - colour[c]) > tolerance) {
            return false;
        }
    }
    return true;
}

template <class F>
void for_each_pixel_in(const vosk_testing_files::Bytes& rgba, int image_width, int image_height,
                       const RegionCheck& check, F&& f) {
    for (int y = std::max(check.y, 0); y < std::min(check.y + check.height, image_height); ++y) {
        for (int x = std::max(check.x, 0); x < std::min(check.x + check.width, image_width); ++x) {
            f(x, y, rgba.data() + (static_cast<std::size_t>(y) * image_width + x) * 4);
        }
    }
}

// The share of the region's pixels near the colour; pixels outside the image count as far.
double share_near(const vosk_testing_files::Bytes& rgba, int image_width, int image_height, const RegionCheck& check) {
    long near = 0;
    const long total = static_cast<long>(check.width) * check.height;
    for_each_pixel_in(rgba, image_width, image_height, check,
                      [&](int, int, const std::uint8_t* p) { near += near_colour(p, check.colour, 30) ? 1 : 0; });
    return total > 0 ? static_cast<double>(near) / static_cast<double>(total) : 0.0;
}

// The middle of the region's pixels near the colour, and how many there are.
struct Found {
    long count = 0;
    long x_sum = 0;
    long y_sum = 0;
};
Found find_colour(const vosk_testing_files::Bytes& rgba, int image_width, int image_height, const RegionCheck& check) {
    Found found;
    for_each_pixel_in(rgba, image_width, image_height, check, [&](int x, int y, const std::uint8_t* p) {
        if (near_colour(p, check.colour, 14)) {
            ++found.count;
            found.x_sum += x;
            found.y_sum += y;
        }
    });
    return found;
}

} // namespace

int main(int argc, char** argv) {
    const bool find = argc == 11 && std::string_view(argv[3]) == "--find";
    if (argc != 3 && argc != 10 && !find) {
        std::fprintf(stderr, "usage: vosk-window-shot WINDOW OUT.png [[--find] X Y W H R G B]\n");
        return 2;
    }
    std::optional<RegionCheck> check;
    if (argc >= 10) {
        const int first = find ? 4 : 3;
        const auto arg = [&](int i) { return static_cast<int>(std::strtol(argv[first + i], nullptr, 10)); };
        check = RegionCheck{arg(0), arg(1), arg(2), arg(3), {arg(4), arg(5), arg(6)}, find};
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
    if (check && check->find) {
        const Found found = find_colour(rgba, attributes.width, attributes.height, *check);
        if (found.count < 20) {
            std::printf("%ld pixels near (%d, %d, %d)\n", found.count, check->colour[0], check->colour[1],
                        check->colour[2]);
            return 3;
        }
        std::printf("found %ld %ld\n", found.x_sum / found.count, found.y_sum / found.count);
    } else if (check) {
        const double share = share_near(rgba, attributes.width, attributes.height, *check);
        std::printf("%.0f%% of %dx%d at (%d, %d) near (%d, %d, %d)\n", share * 100.0, check->width, check->height,
                    check->x, check->y, check->colour[0], check->colour[1], check->colour[2]);
        if (share < 0.5) {
            return 3;
        }
    }
    return 0;
}
