/*
 * Builds a map from row number to status effect record out of one table, with the texts looked up
 * in the string database. A row whose type cell gives no known type adds no entry, so a missing
 * key means there is no such effect. The string database is borrowed while the rows are loaded and
 * handed to the finished database afterwards.
 */
#include "vosk-data-zarn/src/status_effect_database.hpp"

#include <algorithm>

#include "vosk-core/src/log.hpp"
#include "vosk-data-zarn/src/stb_cells.hpp"

namespace vosk_data_zarn {

namespace {

using namespace vosk_data;
using vosk_file_readers::StbFile;
namespace c = cells;

constexpr std::string_view status_effect_log_target = "vosk_data_zarn::status_effect_database";
constexpr std::size_t largest_status_effect_id = 0xFFFF;
// Passed to the database as it is; the build does not check that the table has a record in row 43.
constexpr StatusEffectId decrease_summon_life_id{43};

std::optional<StatusEffectData> load_status_effect(const StbFile& t, const StringDatabase& strings, std::size_t row) {
    const auto type = c::zarn<ZarnStatusEffectType>(t, row, 1);
    if (!type) {
        return std::nullopt;
    }
    StatusEffectData s;
    s.id = StatusEffectId(static_cast<std::uint16_t>(row));
    // A missing key or an unknown text does not drop the row: the record is kept with its name,
    // description and messages unset.
    if (const auto key = t.try_get(row, 20)) {
        if (const auto texts = strings.get_status_effect(*key)) {
            s.name = texts->text;
            s.description = texts->comment;
            s.message_1 = texts->quest1;
            s.message_2 = texts->quest2;
        }
    }
    s.status_effect_type = *type;
    s.flag_2 = c::flag(t, row, 2);
    // Unlike the type, an unknown code here falls back to None and the record is kept.
    s.cleared_by = c::zarn<ZarnStatusEffectClearedByType>(t, row, 3).value_or(StatusEffectClearedByType::None);
    // Two pairs of id and value, in columns 5 and 6 and columns 7 and 8. A pair needs both cells
    // readable, but a written value of 0 counts: 12 and 0 add a pair, 12 and an empty cell do not.
    for (const std::size_t column : {5u, 7u}) {
        const auto id = c::id<StatusEffectId>(t, row, column);
        const auto value = c::try_number<std::int32_t>(t, row, column + 1);
        if (id && value) {
            s.apply_status_effects.push_back({*id, *value});
        }
    }
    // The same cell as the first pair's value, kept here even when column 5 gives no id; 0 when
    // unreadable.
    s.apply_value = c::number<std::int32_t>(t, row, 6);
    s.value_9 = c::number<std::uint32_t>(t, row, 9);
    s.effect_id = c::optional_id<EffectId>(t, row, 10);
    return s;
}

} // namespace

vosk_core::Result<std::shared_ptr<const StatusEffectDatabase>>
get_status_effect_database(const vosk_file_readers::VirtualFilesystem& vfs,
                           std::shared_ptr<const StringDatabase> strings) {
    VOSK_TRY(const StbFile table, vfs.read_file<StbFile>("3DDATA/STB/LIST_STATUS.STB"));
    const std::size_t rows = std::min(table.rows, largest_status_effect_id + 1);
    if (table.rows > rows) {
        vosk_core::logger(status_effect_log_target)
            .warn("LIST_STATUS.STB has {} rows; rows past {} are skipped", table.rows, largest_status_effect_id);
    }
    std::unordered_map<std::uint16_t, StatusEffectData> status_effects;
    // Starts at 1, so row 0 never becomes a record. The cap on rows keeps the 16-bit casts of the
    // row number exact.
    for (std::size_t row = 1; row < rows; ++row) {
        if (auto record = load_status_effect(table, *strings, row)) {
            status_effects.insert_or_assign(static_cast<std::uint16_t>(row), std::move(*record));
        }
    }
    vosk_core::logger(status_effect_log_target).debug("Loaded {} status effects", status_effects.size());
    // The strings are moved only here, since the loop above still reads through the pointer.
    return std::make_shared<const StatusEffectDatabase>(std::move(status_effects), decrease_summon_life_id,
                                                        std::move(strings));
}

} // namespace vosk_data_zarn
