#include "src/zone_loader/zone_loader.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "engine/core/cpu_features.hpp"
#include "engine/tasks/par_drain.hpp"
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

// The paths of one block's files beneath the zone's folder, built in buffers kept for all the
// slots a thread reads.
class BlockPaths {
public:
    explicit BlockPaths(std::string_view zone_path) : zone_path_(zone_path) {
        if (!zone_path_.empty()) {
            prefix_ = zone_path_ + "/";
        }
    }

    void set_block(std::size_t block_x, std::size_t block_y) {
        block_x_ = block_x;
        block_y_ = block_y;
        // Plain digits: this runs for all 4,096 slots, where a formatting call showed in profiles.
        char digits[2 * std::numeric_limits<std::size_t>::digits10 + 3];
        char* end = std::to_chars(digits, std::end(digits), block_x).ptr;
        *end++ = '_';
        end = std::to_chars(end, std::end(digits), block_y).ptr;
        block_.assign(prefix_);
        block_.append(digits, end);
    }
    // "{zone_path}/{x}_{y}{suffix}"; valid until the next call.
    const std::string& file(std::string_view suffix) {
        file_.assign(block_);
        file_ += suffix;
        return file_;
    }

    [[nodiscard]] std::size_t block_x() const noexcept { return block_x_; }
    [[nodiscard]] std::size_t block_y() const noexcept { return block_y_; }
    [[nodiscard]] const std::string& zone_path() const noexcept { return zone_path_; }

private:
    std::string zone_path_;
    std::string prefix_;
    std::string block_;
    std::string file_;
    std::size_t block_x_ = 0;
    std::size_t block_y_ = 0;
};

// Whether every value is a finite number: a float is not when its exponent bits are all set, so
// the largest exponent field tells. The test has no early exit, so that it runs a vector at a time
// over a block's heights (a search for the first bad one took a fifth of a zone's load); built for
// the baseline and for AVX2.
template <int>
[[gnu::always_inline]] inline bool all_finite_of(const float* values, std::size_t count) noexcept {
    constexpr std::uint32_t exponent = 0x7F800000u;
    std::uint32_t largest = 0;
    for (std::size_t i = 0; i < count; ++i) {
        largest = std::max(largest, std::bit_cast<std::uint32_t>(values[i]) & exponent);
    }
    return largest != exponent;
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] bool all_finite_avx2(const float* values, std::size_t count) noexcept {
    return all_finite_of<2>(values, count);
}
#endif

bool all_finite(const std::vector<float>& values) noexcept {
#if defined(__x86_64__)
    if (engine::has_avx2()) {
        return all_finite_avx2(values.data(), values.size());
    }
#endif
    return all_finite_of<0>(values.data(), values.size());
}

// A height map whose heights are all finite numbers, or the damage: a height that is not would
// become the ground height of everyone who stands on it.
vosk_core::Result<vfr::HimFile> finite_heights(vosk_core::Result<vfr::HimFile> him, std::string_view path) {
    if (!him || all_finite(him->heights)) {
        return him;
    }
    const auto bad = std::find_if(him->heights.begin(), him->heights.end(), [](float h) { return !std::isfinite(h); });
    return std::unexpected(vosk_core::Error(fmt::format("Height {} is not a finite number", bad - him->heights.begin()))
                               .context(fmt::format("Failed to read {}", path)));
}

// The block's height map. Most of the 64 × 64 slots hold no block, so a missing height map is
// silent, unless the block's tile map says the block exists: then, as for a damaged height map,
// the terrain gets a hole there, and the log says why. Absent files are found by a probe, which
// costs no error text.
std::optional<vfr::HimFile> read_block_height_map(const engine::LoadContext& context, BlockPaths& paths,
                                                  engine::Bytes& buffer) {
    if (!context.is_file(paths.file(".HIM")) && !context.is_file(paths.file(".TIL"))) {
        return std::nullopt;
    }
    auto read = context.read_into(paths.file(".HIM"), buffer);
    if (!read && !context.read_into(paths.file(".TIL"), buffer)) {
        return std::nullopt;
    }
    auto him = read ? finite_heights(parse_zone_file<vfr::HimFile>(buffer, paths.file(".HIM")), paths.file(".HIM"))
                    : vosk_core::Result<vfr::HimFile>(std::unexpected(std::move(read).error()));
    if (!him) {
        vosk_core::logger("vosk_offline_client::zone_loader")
            .warn("Zone block {}_{} of {} left out: {}", paths.block_x(), paths.block_y(), paths.zone_path(),
                  him.error());
        return std::nullopt;
    }
    return std::move(*him);
}

template <vfr::VoskFile T>
std::optional<T> read_optional_zone_file(const engine::LoadContext& context, const std::string& path,
                                         engine::Bytes& buffer) {
    if (!context.is_file(path) || !context.read_into(path, buffer)) {
        return std::nullopt;
    }
    auto file = parse_zone_file<T>(buffer, path);
    return file ? std::optional<T>(std::move(*file)) : std::nullopt;
}

std::string parent_directory(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

// One block's files; null when its height map is missing or unreadable (the other files are
// optional). Thread-safe: reads only through the context's reader, each file through `buffer`,
// which the calling thread reuses for every slot it reads.
std::unique_ptr<ZoneLoaderBlock> load_block_files(const engine::LoadContext& context, BlockPaths& paths,
                                                  engine::Bytes& buffer) {
    auto him = read_block_height_map(context, paths, buffer);
    if (!him) {
        return nullptr;
    }
    auto block = std::make_unique<ZoneLoaderBlock>();
    block->block_x = paths.block_x();
    block->block_y = paths.block_y();
    block->him = std::move(*him);
    block->til = read_optional_zone_file<vfr::TilFile>(context, paths.file(".TIL"), buffer);
    block->ifo = read_optional_zone_file<vfr::IfoFile>(context, paths.file(".IFO"), buffer);
    block->lit_cnst =
        read_optional_zone_file<vfr::LitFile>(context, paths.file("/LIGHTMAP/BUILDINGLIGHTMAPDATA.LIT"), buffer);
    block->lit_deco =
        read_optional_zone_file<vfr::LitFile>(context, paths.file("/LIGHTMAP/OBJECTLIGHTMAPDATA.LIT"), buffer);
    return block;
}

// Slots are handed out in runs of a quarter row: a slot costs a probe or two and a block some tens
// of microseconds, so one slot at a time cost more to hand over than to read, and a run short
// enough that a thread which starts late or is preempted holds back little of the zone.
constexpr std::size_t slots_per_run = zone_block_columns / 4;

// Every block slot, read on the calling thread and the I/O pool; each block goes straight into
// its own slot.
std::vector<std::unique_ptr<ZoneLoaderBlock>> load_all_blocks(engine::LoadContext& context,
                                                              const std::string& zone_path) {
    std::vector<std::unique_ptr<ZoneLoaderBlock>> slots(zone_block_slots);
    engine::par_drain(context.io_pool(), zone_block_slots / slots_per_run, [&](engine::IndexQueue& runs) {
        BlockPaths paths(zone_path);
        engine::Bytes buffer;
        while (const std::optional<std::size_t> run = runs.next()) {
            for (std::size_t slot = *run * slots_per_run; slot < (*run + 1) * slots_per_run; ++slot) {
                paths.set_block(slot % zone_block_columns, slot / zone_block_columns);
                slots[slot] = load_block_files(context, paths, buffer);
            }
        }
    });
    return slots;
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

    zone.blocks = load_all_blocks(context, zone.zone_path);
    const float block_size = zone.block_size();
    for (const std::unique_ptr<ZoneLoaderBlock>& block : zone.blocks) {
        if (block) {
            append_npcs(*block, block_size, zone.npcs);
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
