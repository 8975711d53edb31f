// Zone terrain from damaged block files: the input is a little-endian u16 length n, then n bytes of
// height map and the rest as tile map. Height and tile queries anywhere around the block, and the
// block's texture list, render mesh and collider, stay defined whatever the maps hold.

#include <cstdlib>
#include <limits>
#include <memory>

#include "fuzz/fuzz_target.hpp"
#include "src/render/terrain_material.hpp"
#include "src/zone_loader/terrain_block.hpp"
#include "testing/files/byte_writer.hpp"
#include "testing/files/him_writer.hpp"
#include "testing/files/til_writer.hpp"

namespace {

namespace vfr = vosk_file_readers;

template <class T>
std::optional<T> parse(vfr::ByteView bytes) {
    vfr::VoskFileReader reader(bytes);
    auto file = T::read(reader, {});
    return file ? std::optional<T>(std::move(*file)) : std::nullopt;
}

// Queries points given in block units. The y axis is flipped, so fy = 20.5 becomes 44.5 block
// sizes. The points fall inside the one filled block (10, 20), just before and on its edges, in
// empty neighbouring slots and outside the grid.
void query_around(const vosk_client::ZoneLoaderAsset& zone) {
    const float bs = zone.block_size();
    for (float fx : {-1.0f, 0.0f, 10.25f, 10.999f, 11.0f, 63.9999f, 64.0f}) {
        for (float fy : {-0.5f, 0.0f, 20.5f, 20.9999f, 64.0f}) {
            (void)zone.get_terrain_height(fx * bs, (65.0f - fy) * bs);
            (void)zone.get_tile_index(fx * bs, (65.0f - fy) * bs);
        }
    }
    (void)zone.get_terrain_height(std::numeric_limits<float>::quiet_NaN(), 0.0f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    // The height map's length is clamped to the bytes after the prefix: a size of 10 with a stored
    // length of 300 gives 8, which leaves an empty tile map.
    const std::size_t him_size = std::min<std::size_t>(size - 2, data[0] | (data[1] << 8));
    const auto him = parse<vfr::HimFile>(vfr::ByteView(data + 2, him_size));
    if (!him) {
        return 0;
    }
    vosk_client::ZoneLoaderAsset zone;
    zone.zon.grid_per_patch = 4.0f;
    zone.zon.grid_size = 250.0f;
    zone.zon.tiles = {{0, 1, 0, 0, false, vfr::ZonTileRotation::None}, {3, 0, 1, 9, true, vfr::ZonTileRotation::Flip}};
    // Every slot starts as a null pointer and only one is filled below, so the queries also meet
    // absent blocks.
    zone.blocks.resize(vosk_client::zone_block_slots);
    auto block = std::make_unique<vosk_client::ZoneLoaderBlock>();
    block->block_x = 10;
    block->block_y = 20;
    block->him = *him;
    // A tile map that doesn't parse leaves the block without one and the run goes on, whereas the
    // height map is required.
    block->til = parse<vfr::TilFile>(vfr::ByteView(data + 2 + him_size, size - 2 - him_size));
    // Moving the unique_ptr into the zone changes the owner but not the block's address, so this
    // reference stays valid as long as the zone keeps the block.
    const vosk_client::ZoneLoaderBlock& kept = *block;
    zone.blocks[20 * vosk_client::zone_block_columns + 10] = std::move(block);
    query_around(zone);
    const std::vector<engine::Handle<engine::Image>> textures(3);
    const auto built = vosk_client::build_terrain_block_textures(zone, kept, {}, textures);
    // An abort is what tells the fuzzer that a rule was broken, here that a block's texture list
    // fits the material's limit.
    if (built.textures.size() > vosk_client::TERRAIN_MATERIAL_MAX_TEXTURES) {
        std::abort();
    }
    (void)vosk_client::build_terrain_mesh(kept.him, built);
    const auto collider = vosk_client::build_terrain_collider(kept.him);
    // Each index must be below the vertex count; one equal to it is already past the end.
    for (std::uint32_t i : collider.indices) {
        if (i >= collider.vertices.size()) {
            std::abort();
        }
    }
    return 0;
}

// The seeds have as many values as their dimensions ask for (3 by 2 has 6, 5 by 5 has 25, 16 by 16
// has 256), and one pairs a single height with an empty tile map.
std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    const auto seed = [](const vfr::HimFile& him, const vfr::TilFile& til) {
        vosk_testing_files::Bytes him_bytes = vosk_testing_files::write_him(him);
        vosk_testing_files::ByteWriter out;
        out.u16(static_cast<std::uint16_t>(him_bytes.size()));
        out.bytes(him_bytes);
        out.bytes(vosk_testing_files::write_til(til));
        return out.take();
    };
    return {
        seed(vfr::HimFile{3, 2, {1, 2, 3, 4, 5, 6}}, vfr::TilFile{2, 2, {0, 1, 2, 1}}),
        seed(vfr::HimFile{1, 1, {7}}, vfr::TilFile{0, 0, {}}),
        seed(vfr::HimFile{5, 5, std::vector<float>(25, -300.0f)},
             vfr::TilFile{16, 16, std::vector<std::uint32_t>(256, 1)}),
    };
}
