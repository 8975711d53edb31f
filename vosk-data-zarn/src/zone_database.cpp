/*
 * Builds the zone database from the zone table, with each usable row drawing on its ZON file and
 * on the IFO block files in the same directory. The ZON gives the grid scale, from which the
 * placement of every object is derived, so it is read before the blocks. The blocks then add
 * spawns, NPCs and event objects and report the area they cover, which sets the sector counts and
 * base position. A row that cannot be loaded leaves an empty entry and does not fail the build.
 */
#include "vosk-data-zarn/src/zone_database.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "vosk-core/src/log.hpp"
#include "vosk-core/src/numeric.hpp"
#include "vosk-data-zarn/src/row_limit.hpp"
#include "vosk-data-zarn/src/stb_cells.hpp"
#include "vosk-data-zarn/src/stb_zone.hpp"
#include "vosk-file-readers/src/ifo.hpp"
#include "vosk-file-readers/src/zon.hpp"

namespace vosk_data_zarn {

namespace {

using namespace vosk_data;
using vosk_file_readers::StbFile;

constexpr std::string_view zone_log_target = "vosk_data_zarn::zone_database";
// Block coordinates run from 0 to 63 on both axes, so up to 4,096 files are tried for each zone.
constexpr std::size_t blocks_per_side = 64;

// The IFO records the server needs and nothing else.
constexpr vosk_file_readers::IfoReadOptions ifo_options{
    .skip_deco_objects = true,
    .skip_npcs = false,
    .skip_cnst_objects = true,
    .skip_sound_objects = true,
    .skip_effect_objects = true,
    .skip_animated_objects = true,
    .skip_monster_spawns = false,
    .skip_water_planes = true,
    .skip_warp_objects = true,
    .skip_type11_objects = true,
    .skip_event_objects = false,
};

// Scale and shift from file coordinates to world coordinates. `block` is the edge length of one
// block, and `offset` is added to both horizontal axes but not to the height.
struct Placement {
    float block = 0.0f;
    float offset = 0.0f;

    WorldPosition ifo(const vosk_file_readers::Vec3<float>& p) const { return {p.x + offset, p.y + offset, p.z}; }
    // Event positions are stored with their height second.
    WorldPosition zon(const vosk_file_readers::Vec3<float>& p) const { return {p.x + offset, p.z + offset, p.y}; }
};

// The angle about Z, in degrees, of a quaternion taken as Euler angles applied X, then Y, then Z.
float direction_degrees(const vosk_file_readers::Vec4<float>& q) {
    // A quarter turn about Z has z and w near 0.7071, which gives atan2(1, 0), or 90 degrees. The
    // result lies between -180 and 180.
    const float z = std::atan2(2.0f * (q.w * q.z - q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    return z * 57.29578f;
}

std::vector<std::pair<NpcId, std::size_t>> spawns(const std::vector<vosk_file_readers::IfoMonsterSpawn>& list) {
    std::vector<std::pair<NpcId, std::size_t>> result;
    result.reserve(list.size());
    for (const auto& spawn : list) {
        // A negative id has to go before the cast, which would turn it into a huge unsigned
        // number.
        if (spawn.monster_id < 0) {
            continue;
        }
        if (const auto id = NpcId::make(static_cast<std::uint64_t>(spawn.monster_id))) {
            result.emplace_back(*id, static_cast<std::uint32_t>(spawn.count));
        }
    }
    return result;
}

// The extent of the blocks found, both ends included. The minima start at the largest value so
// that the first block replaces them; the bounds mean nothing while `count` is 0.
struct Blocks {
    std::size_t count = 0;
    std::uint32_t min_x = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t max_x = 0;
    std::uint32_t min_y = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t max_y = 0;
};

Blocks load_blocks(const vosk_file_readers::VirtualFilesystem& vfs, std::string_view directory, const Placement& place,
                   ZoneData& zone) {
    Blocks blocks;
    for (std::uint32_t y = 0; y < blocks_per_side; ++y) {
        for (std::uint32_t x = 0; x < blocks_per_side; ++x) {
            const auto ifo = vfs.read_file_with<vosk_file_readers::IfoFile>(
                fmt::format("{}/{}_{}.IFO", directory, x, y), ifo_options);
            // A block that cannot be read is skipped and not counted, since a zone need not fill
            // the whole square.
            if (!ifo) {
                continue;
            }
            for (const auto& point : ifo->monster_spawns) {
                zone.monster_spawns.push_back({place.ifo(point.object.position), spawns(point.basic_spawns),
                                               spawns(point.tactic_spawns), point.spawn_values});
            }
            for (const auto& npc : ifo->npcs) {
                const auto id = npc.object.object_id < 0
                                    ? std::nullopt
                                    : NpcId::make(static_cast<std::uint64_t>(npc.object.object_id));
                if (id) {
                    zone.npcs.push_back(
                        {*id, place.ifo(npc.object.position), direction_degrees(npc.object.rotation), npc.npc_text});
                }
            }
            for (const auto& event : ifo->event_objects) {
                // Event objects also keep the coordinates of their block, unlike spawns and NPCs.
                zone.event_objects.push_back({event.object.event_id, x, y, place.ifo(event.object.position)});
            }
            ++blocks.count;
            blocks.min_x = std::min(blocks.min_x, x);
            blocks.max_x = std::max(blocks.max_x, x);
            blocks.min_y = std::min(blocks.min_y, y);
            blocks.max_y = std::max(blocks.max_y, y);
        }
    }
    return blocks;
}

// Gives none when the ZON path is empty or has no directory, when the ZON cannot be read, or when
// no block loads.
std::optional<ZoneData> load_zone(const vosk_file_readers::VirtualFilesystem& vfs, const StbFile& t, std::size_t row,
                                  const StringDatabase& strings) {
    const vosk_file_readers::VfsPathBuf zon_path(t.get(row, 1));
    const auto slash = zon_path.text().rfind('/');
    if (zon_path.text().empty() || slash == std::string_view::npos) {
        return std::nullopt;
    }
    const auto zon = vfs.read_file_with<vosk_file_readers::ZonFile>(
        zon_path, {.skip_zone_info = false, .skip_event_positions = false, .skip_textures = true, .skip_tiles = true});
    if (!zon) {
        return std::nullopt;
    }
    ZoneData zone;
    zone.id = ZoneId(static_cast<std::uint16_t>(row));
    zone.grid_per_patch = zon->grid_per_patch;
    zone.grid_size = zon->grid_size;
    Placement place;
    // With a grid of 4 per patch and a grid size of 250, a block is 4 * 250 * 16 = 16,000 long and
    // the offset is 512,000 + 8,000 = 520,000.
    place.block = zon->grid_per_patch * zon->grid_size * 16.0f;
    place.offset = place.block * 32.0f + place.block * 0.5f;

    const Blocks blocks = load_blocks(vfs, zon_path.text().substr(0, slash), place, zone);
    // Must precede the sector arithmetic, which relies on bounds set by at least one block.
    if (blocks.count == 0) {
        return std::nullopt;
    }
    const auto sector_size = cells::try_number<std::uint32_t>(t, row, 25);
    // An absent cell gives 5,000, a cell of 3,000 is raised to 5,000 and one of 20,000 is lowered
    // to 12,000. The divisor below is therefore never zero.
    zone.sector_size = sector_size ? std::clamp<std::uint32_t>(*sector_size, 5000, 12000) : 5000;
    // Both end blocks count, hence the added 1: blocks 30 to 33 of length 16,000 span 64,000, and
    // sectors of 5,000 give 12.8 before the cast. `zone.sector_size` is read through a reference,
    // so it must be set before the calls.
    const auto sectors = [&](std::uint32_t min, std::uint32_t max) {
        return vosk_core::saturating_cast<std::uint32_t>(static_cast<float>(max - min + 1) * place.block /
                                                         static_cast<float>(zone.sector_size));
    };
    zone.num_sectors_x = sectors(blocks.min_x, blocks.max_x);
    zone.num_sectors_y = sectors(blocks.min_y, blocks.max_y);

    const std::string_view start_name = t.get(row, 2);
    const std::string_view revive_name = t.get(row, 3);
    for (const auto& event : zon->event_positions) {
        const WorldPosition position = place.zon(event.position);
        // Names may repeat: the last match becomes the start position, whereas every revive match
        // is kept. One event may serve as both.
        if (event.name == start_name) {
            zone.start_position = position;
        }
        if (event.name == revive_name) {
            zone.revive_positions.push_back(position);
        }
        zone.event_positions.insert_or_assign(event.name, position);
    }
    if (const auto texts = strings.get_zone(t.get(row, 26))) {
        zone.name = texts->first;
        zone.description = texts->second;
    }
    vosk_core::logger(zone_log_target)
        .debug("Loaded zone {} {} blocks: {}, spawns: {}, npcs: {}, sectors ({}, {}), start: {}", row, zone.name,
               blocks.count, zone.monster_spawns.size(), zone.npcs.size(), zone.num_sectors_x, zone.num_sectors_y,
               fmt::format("({}, {})", zone.start_position.x, zone.start_position.y));
    // For a lowest block of (30, 30) and a length of 16,000, this gives (480,000, 496,000).
    zone.sectors_base_position = {static_cast<float>(blocks.min_x) * place.block,
                                  static_cast<float>(blocks.min_y + 1) * place.block};
    zone.skybox_id = cells::id<SkyboxId>(t, row, 7);
    StbZone(t).read_day_cycle(row, zone);
    return zone;
}

} // namespace

vosk_core::Result<std::shared_ptr<const ZoneDatabase>>
get_zone_database(const vosk_file_readers::VirtualFilesystem& vfs,
                  std::shared_ptr<const StringDatabase> string_database) {
    VOSK_TRY(const StbFile table, vfs.read_file<StbFile>("3DDATA/STB/LIST_ZONE.STB"));
    auto database = std::make_shared<ZoneDatabase>();
    const std::size_t rows = addressable_rows(table.rows, "LIST_ZONE.STB", zone_log_target);
    database->zones.reserve(std::max<std::size_t>(rows, 1));
    // Fills index 0, which no zone uses, so that a zone's index equals its row; the reserve above
    // leaves room for it even when the table is empty.
    database->zones.emplace_back();
    for (std::size_t row = 1; row < rows; ++row) {
        // Pushed even when loading gives none, as leaving a row out would shift every later zone.
        database->zones.push_back(load_zone(vfs, table, row, *string_database));
    }
    // Moved only after the loop, which still reads through this pointer; it must not be null when
    // there are rows to load.
    database->string_database = std::move(string_database);
    return std::shared_ptr<const ZoneDatabase>(std::move(database));
}

} // namespace vosk_data_zarn
