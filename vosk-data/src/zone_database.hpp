#pragma once

// What a game server needs of every zone: its NPCs, monster spawn points, event objects, named
// positions and sector grid. Immutable after the build and shared read-only; any thread may read
// it without locking. Positions are world positions (the zone's block offset applied).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vosk-data/src/ids.hpp"
#include "vosk-data/src/string_database.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_data {

using WorldPosition = vosk_file_readers::Vec3<float>;

struct ZoneNpcSpawn {
    NpcId npc_id{1};
    WorldPosition position;
    float direction = 0.0f; // degrees
    std::string npc_text;
};

struct ZoneMonsterSpawnPoint {
    WorldPosition position;
    std::vector<std::pair<NpcId, std::size_t>> basic_spawns; // (monster, count)
    std::vector<std::pair<NpcId, std::size_t>> tactic_spawns;
    std::array<std::int32_t, 4> spawn_values{};
};

struct ZoneEventObject {
    std::int16_t event_id = 0;
    std::uint32_t block_x = 0;
    std::uint32_t block_y = 0;
    WorldPosition position;
};

struct ZoneData {
    ZoneId id{1};
    std::string_view name;
    std::string_view description;
    std::vector<ZoneNpcSpawn> npcs;
    std::vector<ZoneMonsterSpawnPoint> monster_spawns;
    std::vector<ZoneEventObject> event_objects;
    std::unordered_map<std::string, WorldPosition> event_positions;
    WorldPosition start_position;
    std::vector<WorldPosition> revive_positions; // in ZON order
    std::uint32_t sector_size = 5000;
    std::uint32_t num_sectors_x = 0;
    std::uint32_t num_sectors_y = 0;
    std::array<float, 2> sectors_base_position{};
    float grid_per_patch = 0.0f;
    float grid_size = 0.0f;
    std::optional<SkyboxId> skybox_id;
    std::uint32_t day_cycle = 160;
    std::uint32_t morning_time = 26;
    std::uint32_t day_time = 53;
    std::uint32_t evening_time = 106;
    std::uint32_t night_time = 133;

    // The revive position nearest in the horizontal plane (z ignored); the earlier one on a tie.
    [[nodiscard]] std::optional<WorldPosition> get_closest_revive_position(WorldPosition position) const noexcept;
};

struct ZoneDatabase {
    std::vector<std::optional<ZoneData>> zones; // entry n is `ZoneId` n; entry 0 is always empty
    std::shared_ptr<const StringDatabase> string_database;

    [[nodiscard]] const ZoneData* get_zone(ZoneId id) const noexcept {
        return id.get() < zones.size() && zones[id.get()] ? &*zones[id.get()] : nullptr;
    }
};

} // namespace vosk_data
