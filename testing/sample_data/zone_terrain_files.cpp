#include "testing/sample_data/zone_terrain_files.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "testing/files/him_writer.hpp"
#include "testing/files/ifo_writer.hpp"
#include "testing/files/til_writer.hpp"
#include "testing/files/zms_writer.hpp"
#include "testing/files/zon_writer.hpp"
#include "testing/files/zsc_writer.hpp"
#include "testing/sample_data/model_files.hpp"
#include "testing/sample_data/surface_textures.hpp"

namespace vosk_testing_sample_data {

namespace {

namespace vfr = vosk_file_readers;

constexpr std::int32_t him_samples = 65;
constexpr std::int32_t til_tiles = 16;
constexpr Surface tile_surfaces[] = {Surface::Grass, Surface::Earth, Surface::Stone, Surface::Sand};

template <class T>
T read_tree_file(const SampleDataTree& tree, const std::string& path) {
    const auto& bytes = tree.files.at(path);
    vfr::VoskFileReader reader(bytes);
    return T::read(reader, typename T::ReadOptions{}).value();
}

// Empty construction and decoration model lists beside every zone description.
void add_zone_model_lists(SampleDataTree& tree) {
    std::vector<std::string> folders;
    for (const auto& [path, bytes] : tree.files) {
        if (path.starts_with("3DDATA/MAPS/") && path.ends_with("/ZONE.ZON")) {
            folders.push_back(path.substr(0, path.size() - std::string_view("/ZONE.ZON").size()));
        }
    }
    for (const std::string& folder : folders) {
        tree.files[folder + "/DECO.ZSC"] = vosk_testing_files::write_zsc({});
        tree.files[folder + "/CNST.ZSC"] = vosk_testing_files::write_zsc({});
    }
}

// Four textures (then "end" and one that must not be used) and six tiles mixing them.
void add_zone_textures(SampleDataTree& tree) {
    const std::string zon_path = fmt::format("{}/ZONE.ZON", terrain_zone_folder);
    auto zon = read_tree_file<vfr::ZonFile>(tree, zon_path);
    zon.tile_textures.clear();
    for (std::size_t n = 0; n < std::size(tile_surfaces); ++n) {
        const std::string path = fmt::format("{}/TILE{:02}.DDS", terrain_zone_folder, n);
        zon.tile_textures.push_back(path);
        tree.files[path] = surface_dds(tile_surfaces[n]);
    }
    zon.tile_textures.push_back("end");
    zon.tile_textures.push_back(fmt::format("{}/UNUSED.DDS", terrain_zone_folder));
    zon.tiles = {
        {0, 0, 0, 0, false, vfr::ZonTileRotation::None},          {0, 1, 0, 0, true, vfr::ZonTileRotation::None},
        {1, 0, 0, 1, true, vfr::ZonTileRotation::FlipHorizontal}, {2, 0, 0, 2, true, vfr::ZonTileRotation::Clockwise90},
        {0, 0, 3, 3, false, vfr::ZonTileRotation::Unknown},       {2, 1, 1, 0, true, vfr::ZonTileRotation::Transpose},
    };
    tree.files[zon_path] = vosk_testing_files::write_zon(zon);
}

template <class Height>
vfr::HimFile block_heights(std::size_t block_x, std::size_t block_y, Height height) {
    vfr::HimFile him;
    him.width = him_samples;
    him.height = him_samples;
    for (std::int32_t row = 0; row < him_samples; ++row) {
        for (std::int32_t column = 0; column < him_samples; ++column) {
            him.heights.push_back(
                height(block_x, block_y, static_cast<std::size_t>(column), static_cast<std::size_t>(row)));
        }
    }
    return him;
}

vfr::TilFile block_tiles(std::size_t block_x, std::size_t block_y, std::size_t tile_count) {
    vfr::TilFile til;
    til.width = til_tiles;
    til.height = til_tiles;
    for (std::size_t row = 0; row < til_tiles; ++row) {
        for (std::size_t column = 0; column < til_tiles; ++column) {
            // Mostly grass (tile 0), with patches of the others where a coarse hash says so.
            const std::size_t hash =
                ((column / 3 + 7 * block_x) * 2654435761u + (row / 3 + 13 * block_y) * 40503u) % 97;
            til.tile_indexes.push_back(static_cast<std::uint32_t>(hash < 55 ? 0 : 1 + hash % (tile_count - 1)));
        }
    }
    return til;
}

// The minimap: zone 1's tiles shrunk to 4 pixels a tile (64 a block), the blocks' north-west corner
// 64 pixels in from the image's, as the minimap places a zone's start block; a dark border around.
constexpr std::int32_t minimap_margin = 64;
constexpr std::int32_t minimap_tile_pixels = 4;
constexpr std::int32_t minimap_block_pixels = minimap_tile_pixels * til_tiles;
constexpr Rgba8 minimap_border{34, 40, 50, 255};

// The texture at `side` × `side`, each pixel the mean of the texels it covers, laid on the tile as
// the terrain lays its second layer (turned or mirrored by the tile's rotation).
Canvas tile_picture(const Canvas& texture, vfr::ZonTileRotation rotation, std::int32_t side) {
    const auto step = static_cast<std::int32_t>(texture.width) / side;
    Canvas shrunk(static_cast<std::uint32_t>(side), static_cast<std::uint32_t>(side));
    for (std::int32_t y = 0; y < side; ++y) {
        for (std::int32_t x = 0; x < side; ++x) {
            std::array<std::uint32_t, 3> sum{};
            for (std::int32_t v = 0; v < step; ++v) {
                for (std::int32_t u = 0; u < step; ++u) {
                    const std::size_t at = (static_cast<std::size_t>(y * step + v) * texture.width +
                                            static_cast<std::size_t>(x * step + u)) *
                                           4;
                    for (std::size_t c = 0; c < 3; ++c) {
                        sum[c] += texture.rgba[at + c];
                    }
                }
            }
            const auto mean = [&](std::size_t c) { return static_cast<std::uint8_t>(sum[c] / (step * step)); };
            shrunk.fill(x, y, 1, 1, {mean(0), mean(1), mean(2), 255});
        }
    }
    Canvas laid(static_cast<std::uint32_t>(side), static_cast<std::uint32_t>(side));
    const float size = static_cast<float>(side);
    for (std::int32_t y = 0; y < side; ++y) {
        for (std::int32_t x = 0; x < side; ++x) {
            const auto uv = vfr::rotate_second_layer_uv(
                rotation, {(static_cast<float>(x) + 0.5f) / size, (static_cast<float>(y) + 0.5f) / size});
            const auto from = [&](float t) { return std::clamp(static_cast<std::int32_t>(t * size), 0, side - 1); };
            const std::size_t at = (static_cast<std::size_t>(from(uv.y)) * shrunk.width + from(uv.x)) * 4;
            laid.fill(x, y, 1, 1, {shrunk.rgba[at], shrunk.rgba[at + 1], shrunk.rgba[at + 2], 255});
        }
    }
    return laid;
}

// Needs the zone's tiles and blocks. The surfaces are opaque, so a tile shows its second layer only.
void add_zone_minimap(SampleDataTree& tree) {
    const auto zon = read_tree_file<vfr::ZonFile>(tree, fmt::format("{}/ZONE.ZON", terrain_zone_folder));
    std::vector<Canvas> tiles;
    for (const vfr::ZonTile& tile : zon.tiles) {
        const std::size_t layer = std::size_t{tile.layer2} + tile.offset2;
        const Canvas texture = layer < std::size(tile_surfaces) ? surface_canvas(tile_surfaces[layer])
                                                                : Canvas(64, 64, {255, 255, 255, 255});
        tiles.push_back(tile_picture(texture, tile.rotation, minimap_tile_pixels));
    }
    const auto side = static_cast<std::uint32_t>(2 * minimap_margin + minimap_block_pixels * terrain_blocks_per_side);
    Canvas map(side, side, minimap_border);
    for (std::size_t by = 0; by < terrain_blocks_per_side; ++by) {
        for (std::size_t bx = 0; bx < terrain_blocks_per_side; ++bx) {
            const auto til =
                read_tree_file<vfr::TilFile>(tree, fmt::format("{}/{}_{}.TIL", terrain_zone_folder,
                                                               first_terrain_block + bx, first_terrain_block + by));
            for (std::int32_t ty = 0; ty < til_tiles; ++ty) {
                for (std::int32_t tx = 0; tx < til_tiles; ++tx) {
                    const std::uint32_t t = til.get_clamped(static_cast<std::size_t>(tx), static_cast<std::size_t>(ty));
                    if (t < tiles.size()) {
                        map.paste(tiles[t],
                                  minimap_margin + static_cast<std::int32_t>(bx) * minimap_block_pixels +
                                      tx * minimap_tile_pixels,
                                  minimap_margin + static_cast<std::int32_t>(by) * minimap_block_pixels +
                                      ty * minimap_tile_pixels);
                    }
                }
            }
        }
    }
    tree.files[fmt::format("{}/MINIMAP.DDS", terrain_zone_folder)] = canvas_dds(map);
}

// A water plane over the low ground of the block, 3 m high, in block-relative centimetres.
void add_water(vfr::IfoFile& ifo, std::size_t block_x, std::size_t block_y) {
    const float x0 = (static_cast<float>(block_x) * 160.0f - 5200.0f) * 100.0f;
    const float c0 = ((65.0f - static_cast<float>(block_y)) * 160.0f - 5200.0f) * 100.0f;
    ifo.water_size = 2000.0f;
    ifo.water_planes.push_back({{x0 + 2000.0f, 300.0f, c0 - 14000.0f}, {x0 + 9000.0f, 300.0f, c0 - 2000.0f}});
}

void add_blocks(SampleDataTree& tree) {
    const std::size_t tile_count = 6;
    const std::size_t last = first_terrain_block + terrain_blocks_per_side;
    for (std::size_t by = first_terrain_block; by < last; ++by) {
        for (std::size_t bx = first_terrain_block; bx < last; ++bx) {
            const std::string block = fmt::format("{}/{}_{}", terrain_zone_folder, bx, by);
            tree.files[block + ".HIM"] = vosk_testing_files::write_him(block_heights(bx, by, sample_terrain_height));
            tree.files[block + ".TIL"] = vosk_testing_files::write_til(block_tiles(bx, by, tile_count));
            tree.files[fmt::format("{}/{}_{}/{}_{}_PLANELIGHTINGMAP.DDS", terrain_zone_folder, bx, by, bx, by)] =
                solid_dds(0xC618);
        }
    }
    // The block that already has objects gets a water plane, and so does its east neighbour.
    const std::string ifo_path = fmt::format("{}/31_32.IFO", terrain_zone_folder);
    auto ifo = read_tree_file<vfr::IfoFile>(tree, ifo_path);
    add_water(ifo, 31, 32);
    tree.files[ifo_path] = vosk_testing_files::write_ifo(ifo);
    vfr::IfoFile east;
    add_water(east, 32, 32);
    tree.files[fmt::format("{}/32_32.IFO", terrain_zone_folder)] = vosk_testing_files::write_ifo(east);
}

// A sky of radius 100 around the origin (Z up), its faces turned inwards, textured from the bottom
// (v 1) to the top (v 0). It closes below the horizon as well: the sky follows the camera at the
// camera's height, so a dome that ended at the horizon would show the clear colour under a hard
// edge between the horizon and the far edge of the terrain, and wherever no terrain lies below.
vfr::ZmsFile sky_dome() {
    constexpr int segments = 12;
    constexpr int rings = 8;
    constexpr double lowest = -std::numbers::pi / 2.0;
    vfr::ZmsFile dome;
    dome.format.bits = vfr::ZmsFormatFlags::POSITION | vfr::ZmsFormatFlags::UV1;
    for (int ring = 0; ring <= rings; ++ring) {
        const double up = lowest + (std::numbers::pi / 2.0 - lowest) * ring / rings;
        for (int segment = 0; segment <= segments; ++segment) {
            const double around = 2.0 * std::numbers::pi * segment / segments;
            dome.position.push_back({static_cast<float>(100.0 * std::cos(up) * std::cos(around)),
                                     static_cast<float>(100.0 * std::cos(up) * std::sin(around)),
                                     static_cast<float>(100.0 * std::sin(up))});
            dome.uv1.push_back({static_cast<float>(segment) / segments, 1.0f - static_cast<float>(ring) / rings});
        }
    }
    for (int ring = 0; ring < rings; ++ring) {
        for (int segment = 0; segment < segments; ++segment) {
            const auto v = static_cast<std::uint16_t>(ring * (segments + 1) + segment);
            const auto above = static_cast<std::uint16_t>(v + segments + 1);
            // Counter-clockwise seen from inside, where the camera is.
            dome.indices.insert(dome.indices.end(), {v, above, static_cast<std::uint16_t>(v + 1)});
            dome.indices.insert(dome.indices.end(),
                                {static_cast<std::uint16_t>(v + 1), above, static_cast<std::uint16_t>(above + 1)});
        }
    }
    dome.material_num_faces.push_back(static_cast<std::uint16_t>(dome.indices.size() / 3));
    return dome;
}

// The sky rows of LIST_SKY.STB name these meshes and images.
void add_skies_and_water(SampleDataTree& tree) {
    const auto dome = vosk_testing_files::write_zms(sky_dome());
    constexpr std::size_t most_sky_rows = 20;
    for (std::size_t n = 0; n < most_sky_rows; ++n) {
        tree.files[fmt::format("3DDATA/SKY/SKY{:02}.ZMS", n)] = dome;
        tree.files[fmt::format("3DDATA/SKY/DAY{:02}.DDS", n)] = solid_dds(0x867F);
        tree.files[fmt::format("3DDATA/SKY/NIGHT{:02}.DDS", n)] = solid_dds(0x0865);
    }
    for (int frame = 1; frame <= 25; ++frame) {
        tree.files[fmt::format("3DDATA/DIVOV/WATER/OCEAN01_{:02}.DDS", frame)] = water_dds(frame - 1, 25);
    }
}

} // namespace

float sample_terrain_height(std::size_t block_x, std::size_t block_y, std::size_t column, std::size_t row) {
    // Hills around 4.5 m rising gently eastwards; the 3 m water fills the dips.
    const double gx = static_cast<double>(block_x * 64 + column);
    const double gy = static_cast<double>(block_y * 64 + row);
    const double east = gx - static_cast<double>(first_terrain_block * 64);
    return static_cast<float>(450.0 + 400.0 * std::sin(gx * 0.045) * std::cos(gy * 0.06) + 0.5 * east);
}

float title_terrain_height(std::size_t block_x, std::size_t block_y, std::size_t column, std::size_t row) {
    // Sample (column, row) of a block lies 2.5 m apart eastwards and southwards from the block's
    // north-west corner, which is at (160 m · x, 160 m · (65 − y)).
    const double east = static_cast<double>(block_x) * 160.0 + static_cast<double>(column) * 2.5;
    const double north = (65.0 - static_cast<double>(block_y)) * 160.0 - static_cast<double>(row) * 2.5;
    const double distance = std::hypot(east - 5200.0, north - 5204.0);
    const double hills = sample_terrain_height(block_x, block_y, column, row);
    const double t = std::clamp((distance - 14.0) / 16.0, 0.0, 1.0);
    const double blend = t * t * (3.0 - 2.0 * t);
    return static_cast<float>(title_ground_height +
                              (std::max(hills, double{title_ground_height}) - title_ground_height) * blend);
}

vosk_testing_files::Bytes solid_dds(std::uint16_t rgb565) {
    vosk_testing_files::Bytes bytes = grey_dds();
    // Every mip level's one block (after the 128-byte header): its two colours, then its 2-bit
    // indices (all colour 0).
    constexpr std::size_t header = 128;
    for (std::size_t block = header; block + 8 <= bytes.size(); block += 8) {
        for (std::size_t c : {block, block + 2}) {
            bytes[c] = static_cast<std::uint8_t>(rgb565 & 0xFF);
            bytes[c + 1] = static_cast<std::uint8_t>(rgb565 >> 8);
        }
    }
    return bytes;
}

void add_title_zone_files(SampleDataTree& tree) {
    const std::string from = std::string(terrain_zone_folder) + "/";
    const std::string to = std::string(title_zone_folder) + "/";
    std::vector<std::pair<std::string, vosk_testing_files::Bytes>> copies;
    for (const auto& [path, bytes] : tree.files) {
        if (!path.starts_with(from)) {
            continue;
        }
        std::string target = to + path.substr(from.size());
        if (path.ends_with(".IFO")) {
            auto ifo = read_tree_file<vfr::IfoFile>(tree, path);
            ifo.npcs.clear();
            ifo.monster_spawns.clear();
            ifo.event_objects.clear();
            ifo.warp_objects.clear();
            ifo.water_planes.clear();
            copies.emplace_back(std::move(target), vosk_testing_files::write_ifo(ifo));
        } else if (!path.ends_with(".HIM")) {
            copies.emplace_back(std::move(target), bytes);
        }
    }
    for (auto& [path, bytes] : copies) {
        tree.files[path] = std::move(bytes);
    }
    const std::size_t last = first_terrain_block + terrain_blocks_per_side;
    for (std::size_t by = first_terrain_block; by < last; ++by) {
        for (std::size_t bx = first_terrain_block; bx < last; ++bx) {
            tree.files[fmt::format("{}/{}_{}.HIM", title_zone_folder, bx, by)] =
                vosk_testing_files::write_him(block_heights(bx, by, title_terrain_height));
        }
    }
}

void add_zone_terrain_files(SampleDataTree& tree) {
    add_zone_model_lists(tree);
    add_zone_textures(tree);
    add_blocks(tree);
    add_zone_minimap(tree);
    add_skies_and_water(tree);
}

} // namespace vosk_testing_sample_data
