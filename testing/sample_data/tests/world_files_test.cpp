// The generated characters, motions and title zone, read back with the game's readers.

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "testing/sample_data/sample_data.hpp"
#include "testing/sample_data/zone_terrain_files.hpp"
#include "vosk-file-readers/src/him.hpp"
#include "vosk-file-readers/src/ifo.hpp"
#include "vosk-file-readers/src/stb.hpp"
#include "vosk-file-readers/src/til.hpp"
#include "vosk-file-readers/src/zmd.hpp"
#include "vosk-file-readers/src/zmo.hpp"
#include "vosk-file-readers/src/zms.hpp"
#include "vosk-file-readers/src/zon.hpp"
#include "vosk-file-readers/src/zsc.hpp"

namespace {

using namespace vosk_testing_sample_data;

// Builds the small tree on the first call and hands the same object to all later ones, which saves
// generating it for each file read. It is const, so one test cannot change what another sees.
const SampleDataTree& tree() {
    static const SampleDataTree generated = build_sample_data(SampleSize::Small);
    return generated;
}

// Reads one file of the shared tree with reader type T. A missing path or a failed parse is
// recorded as a test failure and yields an empty T, so the caller carries on and its own
// assertions must cope with empty data.
template <class T>
T read_file(const std::string& path, typename T::ReadOptions options = {}) {
    const auto found = tree().files.find(path);
    EXPECT_NE(found, tree().files.end()) << path;
    if (found == tree().files.end()) {
        return T{};
    }
    vosk_file_readers::VoskFileReader reader(found->second);
    auto file = T::read(reader, options);
    EXPECT_TRUE(file) << path;
    return file ? std::move(*file) : T{};
}

TEST(WorldFiles, both_bodies_have_arms_and_legs_on_the_limb_bones) {
    // Upper and lower arm on both sides, thigh and shin on both sides.
    const std::set<std::uint16_t> limbs = {5, 6, 8, 9, 11, 12, 14, 15};
    for (const char* list : {"3DDATA/AVATAR/LIST_MBODY.ZSC", "3DDATA/AVATAR/LIST_WBODY.ZSC"}) {
        const auto zsc = read_file<vosk_file_readers::ZscFile>(list);
        ASSERT_FALSE(zsc.meshes.empty()) << list;
        // Only the first mesh of the list is examined, as the sample of that body.
        const auto mesh = read_file<vosk_file_readers::ZmsFile>(std::string(zsc.meshes[0].text()));
        std::set<std::uint16_t> weighted;
        for (std::size_t v = 0; v < mesh.bone_indices.size(); ++v) {
            // A vertex counts for a bone when its first weight is more than half, so the bone
            // really carries it: 0.6 counts, 0.5 does not.
            if (mesh.bone_weights[v][0] > 0.5f) {
                weighted.insert(mesh.bone_indices[v][0]);
            }
        }
        for (const std::uint16_t bone : limbs) {
            EXPECT_TRUE(weighted.contains(bone)) << list << ": bone " << bone;
        }
        // The legs reach the ankles, 5 cm above the ground, and the torso the shoulders.
        float lowest = 10.0f;
        float highest = 0.0f;
        // Heights are the z values in metres. The starting values 10 and 0 lie on the failing side
        // of both limits, so a mesh without positions cannot pass.
        for (const auto& p : mesh.position) {
            lowest = std::min(lowest, p[2]);
            highest = std::max(highest, p[2]);
        }
        EXPECT_LT(lowest, 0.1f) << list;
        EXPECT_GT(highest, 1.45f) << list;
    }
}

using Quat = vosk_file_readers::Quat4<float>;

// Quaternion product with the parts in the order x, y, z, w. The order of the arguments matters:
// the result turns by b first and then by a.
Quat multiply(const Quat& a, const Quat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Turns v by q as q * v * conjugate(q). The conjugate is the inverse only for a unit quaternion,
// so q must have length 1. A quarter turn about y, (0, 0.7071, 0, 0.7071), takes (0, 0, 1) to (1,
// 0, 0).
vosk_file_readers::Vec3<float> rotate(const Quat& q, const vosk_file_readers::Vec3<float>& v) {
    const Quat p = multiply(multiply(q, Quat{v.x, v.y, v.z, 0}), Quat{-q.x, -q.y, -q.z, q.w});
    return {p.x, p.y, p.z};
}

// The root is turned a quarter about y, as the client's character collider expects, and the bones
// below it stand on the model's axes: hands hang below the shoulders, feet below the hips.
TEST(WorldFiles, the_skeleton_turns_its_root_and_keeps_the_limbs_on_the_models_axes) {
    const auto zmd = read_file<vosk_file_readers::ZmdFile>("3DDATA/AVATAR/MALE.ZMD");
    ASSERT_EQ(zmd.bones.size(), 17u);
    // 0.7071 is the sine and cosine of 45 degrees, half of the 90 degree turn.
    EXPECT_NEAR(zmd.bones[0].rotation.y, 0.7071f, 1e-3f);
    EXPECT_NEAR(zmd.bones[0].rotation.w, 0.7071f, 1e-3f);
    std::vector<vosk_file_readers::Vec3<float>> position(zmd.bones.size());
    std::vector<Quat> rotation(zmd.bones.size());
    // Adds up the bone transforms from the root down. A parent must have a lower index than its
    // children, because its position and rotation are read here as already computed. Bone 0 is
    // taken as it stands and its parent field is not used.
    for (std::size_t b = 0; b < zmd.bones.size(); ++b) {
        const auto& bone = zmd.bones[b];
        if (b == 0) {
            position[b] = bone.position;
            rotation[b] = bone.rotation;
            continue;
        }
        // The bone's position is given in its parent's frame, so the parent's accumulated rotation
        // is applied first. Under the turned root an offset of (-10, 0, 0) points up, to (0, 0,
        // 10).
        const auto offset = rotate(rotation[bone.parent], bone.position);
        position[b] = {position[bone.parent].x + offset.x, position[bone.parent].y + offset.y,
                       position[bone.parent].z + offset.z};
        rotation[b] = multiply(rotation[bone.parent], bone.rotation);
        // A w of 1 means no rotation, and -1 means the same, since q and -q are one rotation;
        // hence the fabs. A bone directly below the root must therefore undo the root's quarter
        // turn.
        EXPECT_NEAR(std::fabs(rotation[b].w), 1.0f, 1e-4f) << "bone " << b << " on the model's axes";
    }
    // Allows half a unit on each axis. The skeleton is in centimetres, unlike the meshes, which
    // are in metres.
    const auto near = [](vosk_file_readers::Vec3<float> p, vosk_file_readers::Vec3<float> e) {
        return std::fabs(p.x - e.x) < 0.5f && std::fabs(p.y - e.y) < 0.5f && std::fabs(p.z - e.z) < 0.5f;
    };
    EXPECT_TRUE(near(position[7], {20, 0, 97})) << "a wrist below its shoulder";
    EXPECT_TRUE(near(position[13], {10, 0, 5})) << "an ankle below its hip";
    EXPECT_TRUE(near(position[4], {0, 0, 165})) << "the head";
}

TEST(WorldFiles, the_select_and_creation_motions_are_there_and_the_stride_moves_the_limbs_only) {
    for (const char* path : {"3DDATA/MOTION/AVATAR/EVENT_SELECT_M1.ZMO", "3DDATA/TITLE/CAMERA01_CREATE01.ZMO",
                             "3DDATA/TITLE/CAMERA01_OUTCREATE01.ZMO", "3DDATA/TITLE/CAMERA01_INSELECT01.ZMO",
                             "3DDATA/TITLE/CAMERA01_INGAME01.ZMO"}) {
        // A single frame would be a still pose, so at least two are asked for.
        EXPECT_GT(read_file<vosk_file_readers::ZmoFile>(path).num_frames, 1u) << path;
    }
    const auto stride = read_file<vosk_file_readers::ZmoFile>("3DDATA/MOTION/SAMPLE/M001_0.ZMO");
    std::set<std::uint32_t> moving;
    for (const auto& [bone, channel] : stride.channels) {
        // Channels of other kinds give a null pointer here and are skipped, so a bone that only
        // shifts its position does not count as moving.
        if (const auto* rotation = std::get_if<vosk_file_readers::ZmoChannel::Rotation>(&channel.value)) {
            // The swing is measured on the quaternion's x part alone. The channel must hold at
            // least one value, as minmax has no result for an empty range.
            const auto [low, high] = std::ranges::minmax(rotation->values, {}, [](const auto& q) { return q.x; });
            // The x part is the sine of half the angle about x, so a spread of 0.01 around rest is
            // a little over one degree; smaller differences count as standing still.
            if (high.x - low.x > 0.01f) {
                moving.insert(bone);
            }
        }
    }
    // 11 and 14 are the thighs, 5 and 8 the upper arms, which are the bones where the limbs begin.
    EXPECT_TRUE(moving.contains(11) && moving.contains(14)) << "the legs swing";
    EXPECT_TRUE(moving.contains(5) && moving.contains(8)) << "the arms swing";
    EXPECT_FALSE(moving.contains(4) || moving.contains(13) || moving.contains(16)) << "head and feet stay";
}

TEST(WorldFiles, the_title_zone_lies_below_the_character_slots_and_keeps_zone_ones_hills) {
    const auto zones = read_file<vosk_file_readers::StbFile>("3DDATA/STB/LIST_ZONE.STB");
    // Row 4 of the zone table is the title zone, and column 1 holds the path of its ZON file.
    EXPECT_EQ(zones.get(4, 1), fmt::format("{}/ZONE.ZON", title_zone_folder));
    // The slots stand 1 m up between 5195 m and 5205 m east, 5205 m and 5207 m north; the creation
    // preview at (5200 m, 5200 m). Block (32, 32) spans 5120 m to 5280 m both ways.
    const auto title = read_file<vosk_file_readers::HimFile>(fmt::format("{}/32_32.HIM", title_zone_folder));
    const auto game = read_file<vosk_file_readers::HimFile>(fmt::format("{}/32_32.HIM", terrain_zone_folder));
    ASSERT_EQ(title.heights.size(), 65u * 65u);
    ASSERT_EQ(game.heights.size(), 65u * 65u);
    for (std::size_t row = 0; row < 65; ++row) {
        for (std::size_t column = 0; column < 65; ++column) {
            // 65 samples span the 160 m block in 64 steps of 2.5 m. Columns run east from 5120 m
            // and rows run south from 5280 m, so row 32, column 32 is the point (5200 m, 5200 m).
            const float east = 5120.0f + 2.5f * static_cast<float>(column);
            const float north = 5280.0f - 2.5f * static_cast<float>(row);
            const float height = title.heights[row * 65 + column];
            // The area holds the slots and the preview point with a margin around them. It takes
            // in columns 28 to 36 and rows 28 to 32, 45 samples in all.
            if (east >= 5190.0f && east <= 5210.0f && north >= 5198.0f && north <= 5212.0f) {
                // Heights are in centimetres, so 100 is the 1 m level at which the characters
                // stand; ground at or above it would reach their feet.
                EXPECT_LT(height, 100.0f) << east << ", " << north;
            }
            // The game zone must match the generator's formula exactly, which shows that the flat
            // ground was made for the title zone only.
            EXPECT_EQ(game.heights[row * 65 + column], sample_terrain_height(32, 32, column, row));
        }
    }
    // Without this a title zone that is flat all over would pass the check above.
    EXPECT_GT(*std::ranges::max_element(title.heights), 300.0f) << "hills beyond the flat";
    const auto ifo = read_file<vosk_file_readers::IfoFile>(fmt::format("{}/31_32.IFO", title_zone_folder));
    // The title zone carries scenery only: this neighbouring block must have no NPCs, monster
    // spawns or water.
    EXPECT_TRUE(ifo.npcs.empty() && ifo.monster_spawns.empty() && ifo.water_planes.empty());
    EXPECT_FALSE(ifo.cnst_objects.empty()) << "the houses stay";
}

// Zone 1's minimap shows each tile where the minimap puts that place: 64 pixels a block from pixel
// (64, 64) at the zone's minimap start block, 4 pixels a tile, east to the right and south down, in
// the colour of the ground texture the tile shows (its second layer).
TEST(WorldFiles, zone_ones_minimap_shows_each_tiles_ground_where_the_minimap_places_it) {
    const auto zones = read_file<vosk_file_readers::StbFile>("3DDATA/STB/LIST_ZONE.STB");
    // In row 1 of the zone table column 8 is the path of the minimap, and columns 9 and 10 are the
    // block where it starts, stored as text.
    const auto& dds = tree().files.at(std::string(zones.get(1, 8)));
    const auto start_x = std::stoul(std::string(zones.get(1, 9)));
    const auto start_y = std::stoul(std::string(zones.get(1, 10)));
    // Puts together a little-endian number byte by byte, which works whatever the host's byte
    // order. The bytes are widened to unsigned first, so that the shift by 24 cannot reach a sign
    // bit.
    const auto u32_at = [&](std::size_t at) {
        return std::uint32_t{dds[at]} | std::uint32_t{dds[at + 1]} << 8 | std::uint32_t{dds[at + 2]} << 16 |
               std::uint32_t{dds[at + 3]} << 24;
    };
    // A DDS file starts with a 4 byte marker and a 124 byte header, which hold the height at byte
    // 12 and the width at byte 16; the pixels follow from byte 128.
    const std::uint32_t width = u32_at(16);
    ASSERT_EQ(width, 384u);
    ASSERT_EQ(u32_at(12), 384u);
    // Four bytes a pixel give 589,824 bytes after the header. Smaller mipmap levels would add to
    // that and block compression would reduce it.
    ASSERT_EQ(dds.size(), 128u + 384u * 384u * 4u) << "uncompressed, one level";
    const auto pixel = [&](std::size_t x, std::size_t y) {
        // The first three bytes are compared as red, green and blue in that order; the fourth is
        // left out.
        const std::size_t at = 128 + (y * width + x) * 4;
        return std::array<int, 3>{dds[at], dds[at + 1], dds[at + 2]};
    };
    // The ground textures' own colours: grass, earth, stone and sand.
    const std::map<std::string, std::array<int, 3>> grounds = {
        {"TILE00.DDS", {72, 128, 52}},
        {"TILE01.DDS", {132, 96, 60}},
        {"TILE02.DDS", {142, 140, 134}},
        {"TILE03.DDS", {214, 196, 140}},
    };
    // Names the ground whose colour is closest by squared distance, so the map may vary in shade
    // as long as it stays nearer to its own ground than to another. The starting distance is far
    // above the largest possible one, 3 * 255 * 255 = 195,075.
    const auto nearest = [&](std::array<int, 3> c) {
        std::string best;
        int best_distance = 1 << 30;
        for (const auto& [name, g] : grounds) {
            const int d = (c[0] - g[0]) * (c[0] - g[0]) + (c[1] - g[1]) * (c[1] - g[1]) + (c[2] - g[2]) * (c[2] - g[2]);
            if (d < best_distance) {
                best = name;
                best_distance = d;
            }
        }
        return best;
    };
    const auto zon = read_file<vosk_file_readers::ZonFile>(fmt::format("{}/ZONE.ZON", terrain_zone_folder));
    std::set<std::string> shown;
    // Visits all blocks of the terrain, 16 by 16 tiles in each, and compares the ground named by
    // the tile files with the colour on the map.
    for (std::size_t by = first_terrain_block; by < first_terrain_block + terrain_blocks_per_side; ++by) {
        for (std::size_t bx = first_terrain_block; bx < first_terrain_block + terrain_blocks_per_side; ++bx) {
            const auto til =
                read_file<vosk_file_readers::TilFile>(fmt::format("{}/{}_{}.TIL", terrain_zone_folder, bx, by));
            for (std::size_t row = 0; row < 16; ++row) {
                for (std::size_t column = 0; column < 16; ++column) {
                    // The TIL file gives the tile's number, the zone file turns it into a tile,
                    // and the sum of the tile's second layer and offset is the index into the
                    // texture list.
                    const auto& tile = zon.tiles.at(til.get_clamped(column, row));
                    const std::string& texture = zon.tile_textures.at(tile.layer2 + tile.offset2);
                    // Keeps what follows the last slash. With no slash rfind gives npos, and
                    // adding 1 wraps to 0, so the whole name is kept.
                    const std::string ground = texture.substr(texture.rfind('/') + 1);
                    // The + 2 aims at the middle of the 4 pixel tile, away from its edges. One
                    // block east of the start, column 3 is at 64 + 64 + 12 + 2 = 142. The
                    // subtraction is unsigned, so the start block must not lie beyond the first
                    // terrain block.
                    const std::size_t x = 64 + 64 * (bx - start_x) + 4 * column + 2;
                    const std::size_t y = 64 + 64 * (by - start_y) + 4 * row + 2;
                    EXPECT_EQ(nearest(pixel(x, y)), ground)
                        << "block " << bx << ", " << by << " tile " << column << ", " << row;
                    shown.insert(ground);
                }
            }
        }
    }
    // Makes sure the comparison saw all four grounds; a zone covered by a single texture would
    // match its map without showing that the grounds are told apart.
    EXPECT_EQ(shown.size(), grounds.size()) << "every ground is somewhere on the map";
    // The title zone's minimap is compared byte for byte with zone 1's, header included.
    EXPECT_EQ(tree().files.at(fmt::format("{}/MINIMAP.DDS", title_zone_folder)), dds) << "the title zone's ground";
}

} // namespace
