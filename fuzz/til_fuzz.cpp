// Tile maps: a map that reads holds exactly width x height indexes, and lookups at and past every
// edge stay defined.

#include <cstdlib>
#include <limits>

#include "fuzz/fuzz_target.hpp"
#include "testing/files/til_writer.hpp"
#include "vosk-file-readers/src/til.hpp"

// Reads the input as a tile map and ends quietly when the reader refuses it. For an accepted map
// it compares the number of indexes with the stated size, then looks up sixteen points on and
// beyond the edges. The values looked up are dropped, so that part can fail through a crash or a
// sanitizer report but not through a comparison.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vosk_file_readers;
    VoskFileReader reader(ByteView(data, size));
    const auto map = TilFile::read(reader, {});
    if (!map) {
        return 0;
    }
    // Both sides are widened before the multiplication: 65536 x 65536 gives 4294967296 here, where
    // a 32-bit product would wrap to 0.
    if (static_cast<std::uint64_t>(map->width) * static_cast<std::uint64_t>(map->height) != map->tile_indexes.size()) {
        std::abort();
    }
    const std::size_t width = static_cast<std::size_t>(map->width);
    const std::size_t height = static_cast<std::size_t>(map->height);
    // For a map 3 wide, x takes 0, 3, 4 and the largest size_t, which would wrap to 0 if a lookup
    // added one before clamping.
    for (std::size_t x : {std::size_t{0}, width, width + 1, std::numeric_limits<std::size_t>::max()}) {
        for (std::size_t y : {std::size_t{0}, height, height + 1, std::numeric_limits<std::size_t>::max()}) {
            (void)map->get_clamped(x, y);
        }
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using vosk_file_readers::TilFile;
    using vosk_testing_files::write_til;
    return {
        write_til(TilFile{3, 2, {0, 1, 2, 3, 4, 5}}),
        write_til(TilFile{0, 0, {}}),
        write_til(TilFile{4, 4, std::vector<std::uint32_t>(16, 7)}),
    };
}
