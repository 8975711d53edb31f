#include "src/zone_loader/zone_loader.hpp"

#include <optional>
#include <utility>

#include <fmt/format.h>

#include "src/zone_loader/zone_request.hpp"
#include "vosk-core/src/log.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_client {

namespace {

namespace vfr = vosk_file_readers;

template <vfr::VoskFile T>
vosk_core::Result<T> parse_zone_file(const engine::Bytes& bytes, std::string_view path) {
    vfr::VoskFileReader reader(bytes);
    auto file = T::read(reader, typename T::ReadOptions{});
    if (!file) {
        return std::unexpected(std::move(file).error().context(fmt::format("Failed to read {}", path)));
    }
    return file;
}

template <vfr::VoskFile T>
vosk_core::Result<T> read_zone_file(const engine::LoadContext& context, std::string_view path) {
    VOSK_TRY(const engine::Bytes bytes, context.read(path));
    return parse_zone_file<T>(bytes, path);
}

// The block's height map. Most of the 64 × 64 slots hold no block, so a missing height map is
// silent, unless the block's tile map says the block exists: then, as for a damaged height map,
// the terrain gets a hole there, and the log says why.
std::optional<vfr::HimFile> read_block_height_map(const engine::LoadContext& context, std::string_view zone_path,
                                                  std::size_t block_x, std::size_t block_y) {
    const std::string him_path = zone_file_path(zone_path, fmt::format("{}_{}.HIM", block_x, block_y));
    auto bytes = context.read(him_path);
    if (!bytes && !context.read(zone_file_path(zone_path, fmt::format("{}_{}.TIL", block_x, block_y)))) {
        return std::nullopt;
    }
    auto him = bytes ? parse_zone_file<vfr::HimFile>(*bytes, him_path)
                     : vosk_core::Result<vfr::HimFile>(std::unexpected(std::move(bytes).error()));
    if (!him) {
        vosk_core::logger("vosk_offline_client::zone_loader")
            .warn("Zone block {}_{} of {} left out: {}", block_x, block_y, zone_path, him.error());
        return std::nullopt;
    }
    return std::move(*him);
}

template <vfr::VoskFile T>
std::optional<T> read_optional_zone_file(const engine::LoadContext& context, std::string_view path) {
    auto file = read_zone_file<T>(context, path);
    return file ? std::optional<T>(std::move(*file)) : std::nullopt;
}

std::string parent_directory(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

// Every block slot in spawn order (y outer, x inner); each task reads one block.
std::vector<std::unique_ptr<ZoneLoaderBlock>> load_all_blocks(engine::LoadContext& context,
                                                              const std::string& zone_path) {
    return context.io_pool().scope<std::unique_ptr<ZoneLoaderBlock>>(
        [&](engine::Scope<std::unique_ptr<ZoneLoaderBlock>>& scope) {
            for (std::size_t y = 0; y < zone_block_columns; ++y) {
                for (std::size_t x = 0; x < zone_block_columns; ++x) {
                    scope.spawn([&context, &zone_path, x, y] { return load_block_files(context, zone_path, x, y); });
                }
            }
        });
}

// The NPCs of one block with a non-zero id, shifted from block-relative to absolute positions.
void append_npcs(const ZoneLoaderBlock& block, float block_size, std::vector<ZoneNpc>& out) {
    if (!block.ifo) {
        return;
    }
    const float shift = 32.5f * block_size;
    for (const vfr::IfoNpc& npc : block.ifo->npcs) {
        // Id 0 marks no NPC; ids beyond 16 bits cannot name one either.
        const auto id = npc.object.object_id > 0
                            ? vosk_data::NpcId::make(static_cast<std::uint64_t>(npc.object.object_id))
                            : std::nullopt;
        if (!id) {
            continue;
        }
        const vfr::Vec3<float>& p = npc.object.position;
        out.push_back(ZoneNpc{{p.x + shift, p.y + shift, p.z}, *id});
    }
}

} // namespace

std::unique_ptr<ZoneLoaderBlock> load_block_files(const engine::LoadContext& context, std::string_view zone_path,
                                                  std::size_t block_x, std::size_t block_y) {
    const auto path = [&](std::string_view suffix) {
        return zone_file_path(zone_path, fmt::format("{}_{}{}", block_x, block_y, suffix));
    };
    auto him = read_block_height_map(context, zone_path, block_x, block_y);
    if (!him) {
        return nullptr;
    }
    auto block = std::make_unique<ZoneLoaderBlock>();
    block->block_x = block_x;
    block->block_y = block_y;
    block->him = std::move(*him);
    block->til = read_optional_zone_file<vfr::TilFile>(context, path(".TIL"));
    block->ifo = read_optional_zone_file<vfr::IfoFile>(context, path(".IFO"));
    block->lit_cnst = read_optional_zone_file<vfr::LitFile>(context, path("/LIGHTMAP/BUILDINGLIGHTMAPDATA.LIT"));
    block->lit_deco = read_optional_zone_file<vfr::LitFile>(context, path("/LIGHTMAP/OBJECTLIGHTMAPDATA.LIT"));
    return block;
}

vosk_core::Result<ZoneLoaderAsset> load_zone(const vosk_data::ZoneList& zone_list,
                                             std::span<const std::uint8_t> request, engine::LoadContext& context) {
    const std::optional<vosk_data::ZoneId> id = requested_zone(request);
    const vosk_data::ZoneListEntry* entry = id ? zone_list.get_zone(*id) : nullptr;
    if (entry == nullptr) {
        return std::unexpected(vosk_core::Error(ZoneLoadError::InvalidZoneId));
    }
    ZoneLoaderAsset zone;
    zone.zone_id = *id;
    VOSK_TRY(zone.zon, read_zone_file<vfr::ZonFile>(context, entry->zon_file.text()));
    VOSK_TRY(zone.zsc_cnst, read_zone_file<vfr::ZscFile>(context, entry->zsc_cnst.text()));
    VOSK_TRY(zone.zsc_deco, read_zone_file<vfr::ZscFile>(context, entry->zsc_deco.text()));
    zone.zone_path = parent_directory(entry->zon_file.text());

    std::vector<std::unique_ptr<ZoneLoaderBlock>> loaded = load_all_blocks(context, zone.zone_path);
    zone.blocks.resize(zone_block_slots);
    const float block_size = zone.block_size();
    for (std::unique_ptr<ZoneLoaderBlock>& block : loaded) {
        if (block) {
            append_npcs(*block, block_size, zone.npcs);
            const std::size_t slot = block->block_y * zone_block_columns + block->block_x;
            zone.blocks[slot] = std::move(block);
        }
    }
    return zone;
}

vosk_core::Result<void> ZoneLoader::load(std::span<const std::uint8_t> bytes, engine::LoadContext& context) const {
    VOSK_TRY(ZoneLoaderAsset zone, load_zone(*zone_list_, bytes, context));
    context.set_default(std::move(zone));
    return {};
}

} // namespace vosk_client
