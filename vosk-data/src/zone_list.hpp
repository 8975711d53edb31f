#pragma once

// The catalogue of zones: files, sky, minimap, music, footsteps, day cycle and names. Immutable
// after the build and shared read-only; any thread may read it without locking. Names are views
// into the string database, which the list keeps alive through its handle.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "vosk-data/src/ids.hpp"
#include "vosk-data/src/string_database.hpp"
#include "vosk-file-readers/src/vfs_path.hpp"

namespace vosk_data {

struct ZoneListEntry {
    ZoneId id{1};
    std::string_view name;
    std::string_view description;
    vosk_file_readers::VfsPathBuf zon_file;
    vosk_file_readers::VfsPathBuf zsc_deco;
    vosk_file_readers::VfsPathBuf zsc_cnst;
    std::optional<vosk_file_readers::VfsPathBuf> background_music_day;
    std::optional<vosk_file_readers::VfsPathBuf> background_music_night;
    std::optional<SkyboxId> skybox_id;
    std::optional<vosk_file_readers::VfsPathBuf> minimap_path;
    std::uint32_t minimap_start_x = 0;
    std::uint32_t minimap_start_y = 0;
    std::optional<std::uint32_t> footstep_type;
    std::uint32_t day_cycle = 160;
    std::uint32_t morning_time = 26;
    std::uint32_t day_time = 53;
    std::uint32_t evening_time = 106;
    std::uint32_t night_time = 133;
};

struct ZoneList {
    std::vector<std::optional<ZoneListEntry>> zones; // entry n is `ZoneId` n; entry 0 is always empty
    std::shared_ptr<const StringDatabase> string_database;

    [[nodiscard]] const ZoneListEntry* get_zone(ZoneId id) const noexcept {
        return id.get() < zones.size() && zones[id.get()] ? &*zones[id.get()] : nullptr;
    }
    // The defined entries in ascending id order.
    [[nodiscard]] std::vector<const ZoneListEntry*> iter() const {
        std::vector<const ZoneListEntry*> result;
        for (const auto& zone : zones) {
            if (zone) {
                result.push_back(&*zone);
            }
        }
        return result;
    }
};

} // namespace vosk_data
