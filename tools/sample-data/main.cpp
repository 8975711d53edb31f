// vosk-sample-data --out DIR [--size small|realistic]
// Writes a generated game data tree that the client and the viewers can start on.

#include <cstdio>
#include <string_view>

#include <fmt/format.h>

#include "testing/sample_data/sample_data.hpp"

namespace {

// Returns 2 for a bad command line, which a script can tell from the 1 of a failed write.
int usage() {
    fmt::print(stderr, "usage: vosk-sample-data --out DIR [--size small|realistic]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string_view out;
    auto size = vosk_testing_sample_data::SampleSize::Small;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Every option takes a value, so one standing last is refused before its name is even
        // looked at. When an option is repeated, the last one wins.
        if (i + 1 >= argc) {
            return usage();
        }
        const std::string_view value = argv[++i];
        // Name and value are matched together for the size, so `--size huge` falls through to the
        // usage text just as an unknown option does.
        if (arg == "--out") {
            out = value;
        } else if (arg == "--size" && value == "small") {
            size = vosk_testing_sample_data::SampleSize::Small;
        } else if (arg == "--size" && value == "realistic") {
            size = vosk_testing_sample_data::SampleSize::Realistic;
        } else {
            return usage();
        }
    }
    // Catches both a missing `--out` and an empty one, before the tree is built.
    if (out.empty()) {
        return usage();
    }
    const auto tree = vosk_testing_sample_data::build_sample_data(size);
    if (auto written = vosk_testing_sample_data::write_sample_data(tree, out); !written) {
        fmt::print(stderr, "Failed to write sample data to {}: {}\n", out, written.error());
        return 1;
    }
    fmt::print("Wrote {} files to {}\n", tree.files.size(), out);
    return 0;
}
