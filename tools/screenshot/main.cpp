// vosk-screenshot --data DIR --out FILE.png [--zone N] [--camera X,Y,Z] [--look-at X,Y,Z]
//                 [--size WxH] [--fov RADIANS] [--time morning|day|evening|night[:PERCENT]]
// Renders one zone of a game data tree offscreen (EGL surfaceless, no window) from the given camera
// (world metres, Y up) into a PNG, for checking a change to the renderer by eye.

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "testing/render/zone_render_app.hpp"
#include "vosk-file-readers/src/host_filesystem_device.hpp"

namespace {

// What the command line sets. `data` and `out` have no usable default, so main refuses to run
// while either is empty; an unset `time` means run never calls `set_time`.
struct Options {
    std::string data;
    std::string out;
    std::uint16_t zone = 1;
    // Looks down at the ground from 60 m up: the target is 100 m away along both X and Z, about
    // 141 m across, so the view tilts some 23 degrees below the horizon.
    vosk_testing_render::ZoneCamera camera{{5000.0f, 60.0f, -5250.0f}, {5100.0f, 0.0f, -5350.0f}, 1.0f};
    std::uint32_t width = 640;
    std::uint32_t height = 360;
    std::optional<vosk_client::ZoneTime> time;
};

int usage() {
    fmt::print(stderr, "usage: vosk-screenshot --data DIR --out FILE.png [--zone N] [--camera X,Y,Z] "
                       "[--look-at X,Y,Z] [--size WxH] [--fov RADIANS] "
                       "[--time morning|day|evening|night[:PERCENT]]\n");
    return 2;
}

// The whole text must be one number: "1.5" passes, while "1.5m", " 1.5" and an empty text give
// nullopt.
std::optional<float> parse_float(std::string_view text) {
    float v = 0.0f;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() ? std::optional(v) : std::nullopt;
}

// "a<sep>b<sep>c…" into exactly `count` numbers.
std::optional<std::vector<float>> parse_list(std::string_view text, char separator, std::size_t count) {
    std::vector<float> out;
    // For "5,60,7" the passes read 5, then 60, then 7, where no separator is left and `substr`
    // takes the rest. An empty piece, as in "5,,7" or "5,60,", fails in parse_float. The break has
    // to come before `remove_prefix`, since `cut + 1` would wrap to 0 at npos and the loop would
    // never end.
    while (true) {
        const std::size_t cut = text.find(separator);
        const auto v = parse_float(text.substr(0, cut));
        if (!v) {
            return std::nullopt;
        }
        out.push_back(*v);
        if (cut == std::string_view::npos) {
            break;
        }
        text.remove_prefix(cut + 1);
    }
    // The count is checked only here, so too few and too many numbers are both refused.
    return out.size() == count ? std::optional(out) : std::nullopt;
}

// "evening:25" splits into the state Evening and 25 percent. The names are matched exactly, in
// lower case.
std::optional<vosk_client::ZoneTime> parse_time(std::string_view text) {
    using vosk_client::ZoneTimeState;
    const std::size_t colon = text.find(':');
    const std::string_view name = text.substr(0, colon);
    vosk_client::ZoneTime time;
    if (name == "morning") {
        time.state = ZoneTimeState::Morning;
    } else if (name == "day") {
        time.state = ZoneTimeState::Day;
    } else if (name == "evening") {
        time.state = ZoneTimeState::Evening;
    } else if (name == "night") {
        time.state = ZoneTimeState::Night;
    } else {
        return std::nullopt;
    }
    // Without a colon the percentage keeps the default of ZoneTime; with a colon a number must
    // follow, so "night:" is refused.
    if (colon != std::string_view::npos) {
        const auto percent = parse_float(text.substr(colon + 1));
        if (!percent) {
            return std::nullopt;
        }
        time.state_percent_complete = *percent;
    }
    return time;
}

// Takes one option with its value and returns false for an unknown name or a bad value. Some
// branches store into `o` before they return false, so the options must not be used after a
// failure; main then goes straight to usage.
bool apply(Options& o, std::string_view arg, std::string_view value) {
    if (arg == "--data") {
        o.data = value;
    } else if (arg == "--out") {
        o.out = value;
    } else if (arg == "--zone") {
        const auto v = parse_float(value);
        o.zone = static_cast<std::uint16_t>(v.value_or(-1.0f));
        return v && *v >= 0.0f && *v < 65536.0f;
    } else if (arg == "--camera" || arg == "--look-at") {
        const auto v = parse_list(value, ',', 3);
        if (!v) {
            return false;
        }
        (arg == "--camera" ? o.camera.position : o.camera.look_at) = engine::Vec3((*v)[0], (*v)[1], (*v)[2]);
    } else if (arg == "--size") {
        // Both sides may be 1 to 8192 inclusive. They are read as floats and cut down to whole
        // pixels, so "640.9x360" gives 640 by 360.
        const auto v = parse_list(value, 'x', 2);
        if (!v || (*v)[0] < 1.0f || (*v)[1] < 1.0f || (*v)[0] > 8192.0f || (*v)[1] > 8192.0f) {
            return false;
        }
        o.width = static_cast<std::uint32_t>((*v)[0]);
        o.height = static_cast<std::uint32_t>((*v)[1]);
    } else if (arg == "--fov") {
        const auto v = parse_float(value);
        o.camera.fov_y = v.value_or(1.0f);
        // Both bounds are exclusive. The upper one stays just under pi, where the tangent of the
        // half angle in a perspective projection grows without limit.
        return v && *v > 0.0f && *v < 3.1f;
    } else if (arg == "--time") {
        o.time = parse_time(value);
        return o.time.has_value();
    } else {
        return false;
    }
    return true;
}

// Mounts the data directory, starts the renderer, sets the view, loads the zone and writes the
// picture, in that order. The first step that fails prints its error and ends with status 1.
int run(const Options& o) {
    std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
    devices.push_back(std::make_unique<vosk_file_readers::HostFilesystemDevice>(o.data));
    auto vfs = std::make_shared<const vosk_file_readers::VirtualFilesystem>(std::move(devices));
    auto app = vosk_testing_render::ZoneRenderApp::create(std::move(vfs), o.width, o.height);
    if (!app) {
        fmt::print(stderr, "Cannot start the renderer: {}\n", app.error());
        return 1;
    }
    (*app)->set_camera(o.camera);
    if (o.time) {
        (*app)->set_time(*o.time);
    }
    if (auto loaded = (*app)->load_zone(o.zone); !loaded) {
        fmt::print(stderr, "Cannot show zone {}: {}\n", o.zone, loaded.error());
        return 1;
    }
    // The size must be the one given to `create` above, as the pixels come from that renderer.
    if (auto written = vosk_testing_render::write_png_file(o.out, o.width, o.height, (*app)->pixels()); !written) {
        fmt::print(stderr, "{}\n", written.error());
        return 1;
    }
    fmt::print("Wrote {} ({} draws)\n", o.out, (*app)->stats().draws);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    // Arguments are taken in pairs. The bounds test comes first so that a lone last option never
    // reaches `argv[argc]`, a null pointer that cannot become a string_view.
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc || !apply(options, argv[i], argv[i + 1])) {
            return usage();
        }
    }
    if (options.data.empty() || options.out.empty()) {
        return usage();
    }
    return run(options);
}
