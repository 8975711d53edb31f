// Replays a fuzz target without libFuzzer: over its seeds and damaged copies of them (the CTest
// run), over given files or folders (inputs found by AFL++), or writes the seeds to a folder.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

void run(const Bytes& input) {
    LLVMFuzzerTestOneInput(input.data(), input.size());
}

Bytes read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every prefix, and a fixed number of copies with bytes flipped, overwritten with extreme values or
// removed. The generator is seeded by the input index, so every run replays the same inputs.
std::size_t run_damaged(const Bytes& seed, std::size_t index) {
    std::size_t runs = 0;
    // The hook may be absent, and its address is then null. That or a budget of 0 leaves the
    // limits at 4096 prefixes and 256 copies; a budget can only lower them, so 1000 gives 1000
    // prefixes and still 256 copies.
    const std::size_t budget = vosk_fuzz_replay_inputs_per_seed != nullptr ? vosk_fuzz_replay_inputs_per_seed() : 0;
    const std::size_t prefixes = budget > 0 && budget < 4096 ? budget : 4096;
    const std::size_t copies = budget > 0 && budget < 256 ? budget : 256;
    // Long seeds are sampled. The division rounds down, so more prefixes than the limit can run:
    // 10000 bytes over 4096 give a step of 2 and 5000 prefixes.
    const std::size_t step = seed.size() > prefixes ? seed.size() / prefixes : 1;
    for (std::size_t n = 0; n < seed.size(); n += step) {
        run(Bytes(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(n)));
        ++runs;
    }
    if (seed.empty()) {
        return runs;
    }
    // The standard fixes mt19937's output, and the plain remainders below avoid the distributions,
    // whose results differ between libraries.
    std::mt19937 rng(static_cast<std::uint32_t>(index) * 7919u + 17u);
    const std::uint8_t extremes[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
    for (std::size_t copy = 0; copy < copies; ++copy) {
        Bytes damaged = seed;
        // One to four edits, in turn: copy 0 gets one, copy 3 gets four, copy 4 gets one again.
        const int edits = 1 + static_cast<int>(copy % 4);
        // Removals can empty a short input, and the remainder by its size would then divide by
        // zero.
        for (int e = 0; e < edits && !damaged.empty(); ++e) {
            std::size_t at = rng() % damaged.size();
            switch (rng() % 4) {
            case 0:
                damaged[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
                break;
            case 1:
                damaged[at] = extremes[rng() % std::size(extremes)];
                break;
            case 2:
                // Up to four bytes, enough to set a whole 32-bit count or offset to its largest
                // value, stopping at the end.
                for (std::size_t i = at; i < damaged.size() && i < at + 4; ++i) {
                    damaged[i] = 0xFF;
                }
                break;
            default:
                // Every later byte moves down by one, so lengths and offsets stored before it can
                // stop matching what they describe.
                damaged.erase(damaged.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            }
        }
        run(damaged);
        ++runs;
    }
    return runs;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--write-seeds") {
        std::filesystem::create_directories(args[1]);
        auto seeds = vosk_fuzz_seeds();
        for (std::size_t i = 0; i < seeds.size(); ++i) {
            std::ofstream out(std::filesystem::path(args[1]) / ("seed-" + std::to_string(i)), std::ios::binary);
            out.write(reinterpret_cast<const char*>(seeds[i].data()), static_cast<std::streamsize>(seeds[i].size()));
        }
        std::printf("Wrote %zu seeds to %s\n", seeds.size(), args[1].c_str());
        return 0;
    }
    if (!args.empty()) {
        std::size_t count = 0;
        for (const auto& arg : args) {
            if (std::filesystem::is_directory(arg)) {
                for (const auto& entry : std::filesystem::recursive_directory_iterator(arg)) {
                    if (entry.is_regular_file()) {
                        run(read_file(entry.path()));
                        ++count;
                    }
                }
            } else {
                run(read_file(arg));
                ++count;
            }
        }
        std::printf("Replayed %zu inputs\n", count);
        return 0;
    }
    auto seeds = vosk_fuzz_seeds();
    // Without seeds nothing would run, so the exit code is a failure rather than an empty success.
    if (seeds.empty()) {
        std::fprintf(stderr, "No seeds\n");
        return 1;
    }
    std::size_t runs = 0;
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        run(seeds[i]);
        // The 1 is the undamaged seed: without a budget, a 10-byte seed counts 1 + 10 + 256 = 267
        // inputs.
        runs += 1 + run_damaged(seeds[i], i);
    }
    std::printf("Replayed %zu seeds, %zu inputs\n", seeds.size(), runs);
    return 0;
}
