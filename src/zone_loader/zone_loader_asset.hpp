#pragma once

// One loaded zone: its description, its two model lists and the files of every terrain block that
// has a height map, in a fixed 64 × 64 table so that a position lookup is one index computation.
// Built once by `ZoneLoader` and never changed afterwards; the height and tile queries may be
// called from any number of threads at once.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "vosk-data/src/ids.hpp"
#include "vosk-file-readers/src/him.hpp"
#include "vosk-file-readers/src/ifo.hpp"
#include "vosk-file-readers/src/lit.hpp"
#include "vosk-file-readers/src/til.hpp"
#include "vosk-file-readers/src/zon.hpp"
#include "vosk-file-readers/src/zsc.hpp"

namespace vosk_client {

// Blocks per row and per column of a zone's block grid, and the number of block slots.
inline constexpr std::size_t zone_block_columns = 64;
inline constexpr std::size_t zone_block_slots = zone_block_columns * zone_block_columns;

enum class ZoneLoadError { InvalidZoneId };

struct ZoneLoaderBlock {
    std::size_t block_x = 0;
    std::size_t block_y = 0;
    vosk_file_readers::HimFile him;
    std::optional<vosk_file_readers::TilFile> til;
    std::optional<vosk_file_readers::IfoFile> ifo;
    std::optional<vosk_file_readers::LitFile> lit_cnst;
    std::optional<vosk_file_readers::LitFile> lit_deco;
};

// An NPC placement in absolute game centimetres.
struct ZoneNpc {
    vosk_file_readers::Vec3<float> position;
    vosk_data::NpcId npc_id;
};

struct ZoneLoaderAsset {
    vosk_data::ZoneId zone_id{1};
    // The folder of the ZON file ("3DDATA/MAPS/X/Y"), empty when the ZON path has none.
    std::string zone_path;
    vosk_file_readers::ZonFile zon;
    vosk_file_readers::ZscFile zsc_cnst;
    vosk_file_readers::ZscFile zsc_deco;
    // Slot block_y × 64 + block_x; null where the block has no readable height map.
    std::vector<std::unique_ptr<ZoneLoaderBlock>> blocks;
    std::vector<ZoneNpc> npcs;

    // A block's edge in centimetres (grid per patch × 16 × grid size).
    [[nodiscard]] float block_size() const noexcept;
    [[nodiscard]] const ZoneLoaderBlock* block(std::size_t block_x, std::size_t block_y) const noexcept;
    // Terrain height in centimetres at an absolute game position; 0.0 outside the block grid, over a
    // missing block and for positions that are not numbers.
    [[nodiscard]] float get_terrain_height(float x, float y) const noexcept;
    // The texture number of the upper tile layer at an absolute game position; 0 where the block or
    // its tile map is missing or the tile is not in the ZON tile list.
    [[nodiscard]] std::uint32_t get_tile_index(float x, float y) const noexcept;
};

// The data path of a file beneath the zone's folder.
[[nodiscard]] std::string zone_file_path(std::string_view zone_path, std::string_view name);

} // namespace vosk_client

template <>
struct fmt::formatter<vosk_client::ZoneLoadError> : fmt::formatter<std::string_view> {
    auto format(vosk_client::ZoneLoadError, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format("Invalid Zone Id", ctx);
    }
};
