/*
 * Turns the rows of LIST_ZONE.STB into optional zone entries, stored so that an entry's position
 * equals its row number and its zone id. The loader checks whether a row is a zone at all, copies
 * its cells, and takes the name and description from the string database. Rows that are not zones
 * stay in the list as empty slots, which keeps later ids in step.
 */
#include "vosk-data-zarn/src/zone_list.hpp"

#include "vosk-core/src/log.hpp"
#include "vosk-data-zarn/src/row_limit.hpp"
#include "vosk-data-zarn/src/stb_cells.hpp"
#include "vosk-data-zarn/src/stb_zone.hpp"

namespace vosk_data_zarn {

namespace {

using namespace vosk_data;
using vosk_file_readers::StbFile;
using vosk_file_readers::VfsPathBuf;
namespace c = cells;

constexpr std::string_view zone_list_log_target = "vosk_data_zarn::zone_database";

std::optional<VfsPathBuf> optional_path(const StbFile& t, std::size_t row, std::size_t column) {
    const auto text = t.try_get(row, column);
    return text ? std::optional(VfsPathBuf(*text)) : std::nullopt;
}

// Text in column 1, the ZON path, decides whether the row is a zone; without it the result is
// empty and no other cell is read.
std::optional<ZoneListEntry> load_zone(const StbFile& t, std::size_t row, const StringDatabase& strings) {
    const auto zon = t.try_get(row, 1);
    if (!zon) {
        return std::nullopt;
    }
    ZoneListEntry zone;
    // The caller's loop stops at the addressable row count, so the cast to 16 bits loses nothing.
    zone.id = ZoneId(static_cast<std::uint16_t>(row));
    if (const auto texts = strings.get_zone(t.get(row, 26))) {
        zone.name = texts->first;
        zone.description = texts->second;
    }
    zone.zon_file = VfsPathBuf(*zon);
    zone.zsc_deco = VfsPathBuf(t.get(row, 11));
    zone.zsc_cnst = VfsPathBuf(t.get(row, 12));
    zone.background_music_day = optional_path(t, row, 5);
    zone.background_music_night = optional_path(t, row, 6);
    zone.skybox_id = c::id<SkyboxId>(t, row, 7);
    zone.minimap_path = optional_path(t, row, 8);
    zone.minimap_start_x = c::number<std::uint32_t>(t, row, 9);
    zone.minimap_start_y = c::number<std::uint32_t>(t, row, 10);
    zone.footstep_type = c::try_number<std::uint32_t>(t, row, 20);
    StbZone(t).read_day_cycle(row, zone);
    return zone;
}

} // namespace

vosk_core::Result<std::shared_ptr<const ZoneList>>
get_zone_list(const vosk_file_readers::VirtualFilesystem& vfs, std::shared_ptr<const StringDatabase> string_database) {
    VOSK_TRY(const StbFile table, vfs.read_file<StbFile>("3DDATA/STB/LIST_ZONE.STB"));
    auto list = std::make_shared<ZoneList>();
    const std::size_t rows = addressable_rows(table.rows, "LIST_ZONE.STB", zone_list_log_target);
    // Slot 0 is added even when the table has no rows, hence room for at least one entry.
    list->zones.reserve(std::max<std::size_t>(rows, 1));
    list->zones.emplace_back();
    for (std::size_t row = 1; row < rows; ++row) {
        list->zones.push_back(load_zone(table, row, *string_database));
    }
    // Moved only after the loop, because load_zone reads through this pointer for each row.
    list->string_database = std::move(string_database);
    vosk_core::logger(zone_list_log_target).debug("Loaded {} zones", list->iter().size());
    return std::shared_ptr<const ZoneList>(std::move(list));
}

} // namespace vosk_data_zarn
