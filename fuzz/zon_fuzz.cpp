// Zone descriptions, read with every block type and with the server's skip flags; every tile that
// reads has a rotation of 0 to 6.

#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.hpp"
#include "testing/files/zon_writer.hpp"
#include "vosk-file-readers/src/zon.hpp"

// Reads the same bytes with two sets of options and checks the tiles of each zone that reads. A
// failure under one set moves on to the other, as skipping blocks may let a zone read that
// otherwise fails. Tiles with an accepted rotation also go through the UV rotation, whose result
// is dropped.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vosk_file_readers;
    ZonReadOptions server;
    server.skip_textures = true;
    server.skip_tiles = true;
    for (const ZonReadOptions& options : {ZonReadOptions{}, server}) {
        VoskFileReader reader(ByteView(data, size));
        const auto zone = ZonFile::read(reader, options);
        if (!zone) {
            continue;
        }
        for (const ZonTile& tile : zone->tiles) {
            // The unsigned cast lets one comparison cover both ends: a rotation of -1 would become
            // 4294967295 and abort as well.
            if (static_cast<std::uint32_t>(tile.rotation) > 6) {
                std::abort();
            }
            (void)rotate_second_layer_uv(tile.rotation, Vec2<float>{0.5f, 0.25f});
        }
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using namespace vosk_file_readers;
    using namespace vosk_testing_files;
    ZonFile zone;
    zone.grid_per_patch = 4.0f;
    zone.grid_size = 250.0f;
    zone.event_positions = {{"start", {520000, 520000, 0}}, {"\xC7\xD1", {1, 2, 3}}};
    zone.tile_textures = {"3DDATA/TERRAIN/A.DDS", "3DDATA/TERRAIN/B.DDS"};
    // The tiles use texture numbers 0 and 1, both present in the list of two above.
    zone.tiles = {ZonTile{0, 1, 0, 0, true, ZonTileRotation::Flip}, ZonTile{1, 0, 0, 1, false, ZonTileRotation::None}};

    const std::vector<std::string> textures = {"X"};
    // A block table put together by hand: type 2 appears twice, type 7 carries three loose bytes,
    // and the zone information, type 0, comes last instead of first.
    const std::vector<TableBlock> mixed = {
        {2, zon_textures_block(textures), {}},
        {7, Bytes{1, 2, 3}, {}},
        {2, zon_textures_block(textures), {}},
        {0, zon_zone_info_block(2, 100.0f), {}},
    };
    return {write_zon(zone), write_zon(ZonFile{}), write_block_table(mixed)};
}
