#include "vosk-data-zarn/src/npc_database.hpp"

#include <algorithm>
#include <numeric>

#include "vosk-core/src/log.hpp"
#include "vosk-data-zarn/src/data_decoder.hpp"
#include "vosk-data-zarn/src/motion_file_loader.hpp"
#include "vosk-data-zarn/src/row_limit.hpp"
#include "vosk-data-zarn/src/stb_cells.hpp"
#include "vosk-data-zarn/src/stb_npc.hpp"
#include "vosk-data/src/build_in_parallel.hpp"
#include "vosk-file-readers/src/chr.hpp"

namespace vosk_data_zarn {

namespace {

using namespace vosk_data;
using vosk_file_readers::StbFile;
constexpr std::string_view npc_log_target = "vosk_data_zarn::npc_database";
constexpr std::size_t npc_rows_per_range = 128;

// Red, green and blue as decimal thirds of one number, each over 255.
std::array<float, 3> decimal_color(std::int32_t v) {
    return {static_cast<float>(v / 1'000'000) / 255.0f, static_cast<float>(v % 1'000'000 / 1'000) / 255.0f,
            static_cast<float>(v % 1'000) / 255.0f};
}

// The row's columns that `load_npc` reads, the last one being 45.
constexpr std::size_t npc_columns = 46;

[[gnu::always_inline]] inline void fill_npc(const vosk_file_readers::StbRow cell, std::size_t row, bool has_model,
                                            NpcMotionRange motions, const StringDatabase& strings,
                                            std::optional<NpcData>& out) {
    namespace c = cells;
    const std::string_view name_key = cell.get(40);
    const auto ai_file_index = StbNpc::ai_file_index(cell.get(16));
    if (name_key.empty() && !has_model && ai_file_index.value_or(0) == 0) {
        return;
    }
    NpcData& npc = out.emplace();
    npc.id = NpcId(static_cast<std::uint16_t>(row));
    npc.motions = motions;
    if (!name_key.empty()) {
        npc.name = strings.get_npc(name_key).value_or(std::string_view());
    }
    npc.walk_speed = c::number<std::int32_t>(cell, 2);
    npc.run_speed = c::number<std::int32_t>(cell, 3);
    const auto scale = c::try_number<std::uint32_t>(cell, 4);
    npc.scale = scale ? static_cast<float>(*scale) / 100.0f : 1.0f;
    npc.weapon_item_number = c::number<std::uint32_t>(cell, 5);
    npc.sub_weapon_item_number = c::number<std::uint32_t>(cell, 6);
    npc.level = c::number<std::int32_t>(cell, 7);
    npc.health_points = c::number<std::int32_t>(cell, 8);
    npc.attack = c::number<std::int32_t>(cell, 9);
    npc.hit = c::number<std::int32_t>(cell, 10);
    npc.defence = c::number<std::int32_t>(cell, 11);
    npc.resistance = c::number<std::int32_t>(cell, 12);
    npc.avoid = c::number<std::int32_t>(cell, 13);
    npc.attack_speed = c::number<std::int32_t>(cell, 14);
    npc.is_attack_magic_damage = c::flag(cell, 15);
    npc.ai_file_index = ai_file_index.value_or(0);
    npc.column_17 = c::number<std::uint32_t>(cell, 17);
    npc.drop_table_index = c::number<std::uint32_t>(cell, 18);
    npc.drop_money_rate = c::number<std::int32_t>(cell, 19);
    npc.drop_item_rate = c::number<std::int32_t>(cell, 20);
    npc.minimap_icon_index = npc.drop_table_index; // the same cell by the same rule
    npc.summon_points = c::number<std::uint32_t>(cell, 21);
    npc.store_tabs[0] = NpcStoreTabId::make(npc.summon_points); // the same cell: a store's first tab
    for (std::size_t tab = 1; tab < npc.store_tabs.size(); ++tab) {
        npc.store_tabs[tab] = c::optional_id<NpcStoreTabId>(cell, 21 + tab);
    }
    npc.column_20_index = static_cast<std::size_t>(c::number<std::uint64_t>(cell, 20));
    npc.column_25_flag = c::flag(cell, 25);
    npc.attack_range = c::number<std::int32_t>(cell, 26);
    npc.marker = c::number<std::uint16_t>(cell, 27);
    npc.hit_material_type = c::number<std::uint32_t>(cell, 28);
    npc.column_29_a = c::number<std::uint32_t>(cell, 29);
    npc.column_29_b = npc.column_29_a;
    npc.idle_sound_id = c::optional_id<SoundId>(cell, 30);
    npc.column_31_sound_id = c::optional_id<SoundId>(cell, 31);
    npc.column_32_sound_id = c::optional_id<SoundId>(cell, 32);
    npc.hit_effect_id = c::optional_id<EffectId>(cell, 33);
    npc.event_effect_id = c::optional_id<EffectId>(cell, 34);
    npc.trigger_sound_id = c::optional_id<SoundId>(cell, 35);
    npc.column_38 = c::number<std::uint32_t>(cell, 38);
    npc.color = decimal_color(c::number<std::int32_t>(cell, 39));
    npc.column_44 = c::number<std::uint32_t>(cell, 44);
    npc.column_45_sound_id = c::optional_id<SoundId>(cell, 45);
    npc.quest_trigger_name = std::string(cell.get(41));
    npc.column_42 = c::number<std::int32_t>(cell, 42);
}

// Fills `out` when the row defines an NPC. Builds in place: a record is large, and moving one out
// of a returned optional costs as much as filling it. `has_model` tells whether the row has an
// entry in the model list, and `motions` is that entry's range of the database's motions.
void load_npc(const StbFile& t, std::size_t row, bool has_model, NpcMotionRange motions, const StringDatabase& strings,
              std::optional<NpcData>& out) {
    cells::by_row_width(
        t.row(row), npc_columns, [&](const vosk_file_readers::StbRow cell) __attribute__((always_inline)) {
            fill_npc(cell, row, has_model, motions, strings, out);
        });
}

// The model list's motion files into the database, and each model's usable motions (those whose
// file is there) as one range of the database's motions, in the model list's order.
std::vector<NpcMotionRange> load_motions(const vosk_file_readers::VirtualFilesystem& vfs,
                                         const vosk_file_readers::ChrFile& chr, const NpcDatabaseOptions& options,
                                         NpcDatabase& database) {
    auto& files = database.motion_files;
    files.reserve(chr.motion_files.size());
    for (const auto& path : chr.motion_files) {
        files.push_back(load_motion_file_data(vfs, path, options.load_frame_data));
    }
    const auto usable = [&](std::uint16_t file_index) { return file_index < files.size() && files[file_index]; };
    std::size_t most = 0;
    for (const auto& [id, model] : chr.npcs) {
        most += model.motion_ids.size();
    }
    database.motions.reserve(most);
    std::vector<NpcMotionRange> ranges;
    ranges.reserve(chr.npcs.size());
    for (const auto& [id, model] : chr.npcs) {
        const auto first = static_cast<std::uint32_t>(database.motions.size());
        for (const auto& [motion_id, file_index] : model.motion_ids) {
            if (usable(file_index)) {
                database.motions.push_back(NpcMotion{motion_id, file_index});
            }
        }
        ranges.push_back(NpcMotionRange{first, static_cast<std::uint32_t>(database.motions.size() - first)});
    }
    return ranges;
}

void load_conversations(const StbFile& t, NpcDatabase& database) {
    for (std::size_t row = 0; row < t.rows; ++row) {
        const auto filename = t.try_get(row, 3);
        if (!filename) {
            continue;
        }
        const std::string& name = row < t.row_names.size() ? t.row_names[row] : std::string();
        database.conversations.insert_or_assign(
            name, NpcConversationData{std::string(t.get(row, 0)), std::string(t.get(row, 1)),
                                      std::string(t.get(row, 2)), std::string(*filename), row});
    }
}

void load_store_tabs(const StbFile& t, const StringDatabase& strings, NpcDatabase& database) {
    if (t.columns <= 2) {
        return;
    }
    const std::size_t rows = addressable_rows(t.rows, "LIST_SELL.STB", npc_log_target);
    for (std::size_t row = 1; row < rows; ++row) {
        // The slots are the columns in order, so the list is in slot order as it is filled, in one
        // allocation for the tab's columns from its first good on.
        NpcStoreTabData tab;
        const vosk_file_readers::StbRow slots = t.row(row);
        for (std::size_t column = 2; column < t.columns; ++column) {
            const std::int32_t value = cells::number<std::int32_t>(slots, column);
            if (value <= 0) {
                continue;
            }
            if (const auto item = decode_item_base1000(static_cast<std::size_t>(value))) {
                if (tab.items.empty()) {
                    tab.items.reserve(t.columns - column);
                }
                tab.items.emplace_back(static_cast<std::uint16_t>(column - 2), *item);
            }
        }
        if (!tab.items.empty()) {
            tab.name = strings.get_npc_store_tab(t.get(row, 1)).value_or(std::string_view());
            database.store_tabs.emplace(NpcStoreTabId(static_cast<std::uint16_t>(row)), std::move(tab));
        }
    }
}

} // namespace

vosk_core::Result<std::shared_ptr<const NpcDatabase>>
get_npc_database(const vosk_file_readers::VirtualFilesystem& vfs, std::shared_ptr<const StringDatabase> string_database,
                 const NpcDatabaseOptions& options) {
    VOSK_TRY(const vosk_file_readers::ChrFile chr,
             vfs.read_file<vosk_file_readers::ChrFile>("3DDATA/NPC/LIST_NPC.CHR"));
    VOSK_TRY(const StbFile npcs, vfs.read_file<StbFile>("3DDATA/STB/LIST_NPC.STB"));
    const StringDatabase& strings = *string_database;
    auto database = std::make_shared<NpcDatabase>();
    database->string_database = std::move(string_database);
    const std::vector<NpcMotionRange> model_motions = load_motions(vfs, chr, options, *database);
    const std::size_t rows = addressable_rows(npcs.rows, "LIST_NPC.STB", npc_log_target);
    database->npcs.resize(std::max<std::size_t>(rows, 1));
    // One of the longest tables of start-up: its rows side by side, so that it does not finish alone.
    vosk_data::build_ranges_in_parallel(1, rows, npc_rows_per_range, [&](std::size_t first, std::size_t last) {
        // The rows and the model list are both in id order (a row is its NPC's id, at most 65,535):
        // each row's model is found by walking from the last one rather than by a search per row.
        auto model = chr.npcs.lower_bound(static_cast<std::uint16_t>(first));
        for (std::size_t row = first; row < last; ++row) {
            while (model != chr.npcs.end() && model->first < row) {
                ++model;
            }
            const bool has_model = model != chr.npcs.end() && model->first == row;
            load_npc(npcs, row, has_model,
                     has_model ? model_motions[static_cast<std::size_t>(model - chr.npcs.begin())] : NpcMotionRange{},
                     strings, database->npcs[row]);
        }
    });
    const auto count = std::count_if(database->npcs.begin(), database->npcs.end(),
                                     [](const std::optional<NpcData>& npc) { return npc.has_value(); });

    {
        VOSK_TRY(const StbFile events, vfs.read_file<StbFile>("3DDATA/STB/LIST_EVENT.STB"));
        load_conversations(events, *database);
    }
    {
        VOSK_TRY(const StbFile sell, vfs.read_file<StbFile>("3DDATA/STB/LIST_SELL.STB"));
        load_store_tabs(sell, strings, *database);
    }
    vosk_core::logger(npc_log_target)
        .debug("Loaded {} NPCs, {} motions, {} conversations, {} stores", count, chr.motion_files.size(),
               database->conversations.size(), database->store_tabs.size());
    std::iota(database->action_motion_ids.begin(), database->action_motion_ids.end(), std::uint16_t{0});
    return std::shared_ptr<const NpcDatabase>(std::move(database));
}

} // namespace vosk_data_zarn
