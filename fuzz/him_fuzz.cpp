// Height maps: a map that reads holds exactly width x height samples, and lookups at and past
// every edge stay defined.

#include <cstdlib>
#include <limits>

#include "fuzz/fuzz_target.hpp"
#include "testing/files/him_writer.hpp"
#include "vosk-file-readers/src/him.hpp"

// Reads the input as a height map and aborts when the number of samples differs from width times
// height. It then looks up heights on and beyond the edges and discards them. Input that the
// reader rejects ends the run normally.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vosk_file_readers;
    VoskFileReader reader(ByteView(data, size));
    const auto map = HimFile::read(reader, {});
    if (!map) {
        return 0;
    }
    // Both sides are widened before the multiplication; a 65536 x 65536 map would overflow a
    // 32-bit product.
    if (static_cast<std::uint64_t>(map->width) * static_cast<std::uint64_t>(map->height) != map->heights.size()) {
        std::abort();
    }
    const std::int32_t max = std::numeric_limits<std::int32_t>::max();
    // A width of 3 gives x values of -1, 0, 2 and 3 between the two 32-bit extremes. An empty map
    // is looked up too, with width - 1 equal to -1.
    for (std::int32_t x : {std::numeric_limits<std::int32_t>::min(), -1, 0, map->width - 1, map->width, max}) {
        for (std::int32_t y : {-1, 0, map->height - 1, map->height, max}) {
            (void)map->get_clamped(x, y);
        }
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using vosk_file_readers::HimFile;
    using vosk_testing_files::write_him;
    return {
        write_him(HimFile{3, 2, {1, 2, 3, 4, 5, 6}}),
        write_him(HimFile{0, 0, {}}),
        write_him(HimFile{5, 5, std::vector<float>(25, 1250.5f)}),
    };
}
