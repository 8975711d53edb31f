/*
 * Loads the effect file paths and the effect list into one shared database. Both lists keep one
 * slot per table row, empty where a row gives nothing, so a row number can serve directly as an
 * index. The first table is released before the second is read, and a failure to read either one
 * ends the load.
 */
#include "vosk-data-zarn/src/effect_database.hpp"

#include "vosk-core/src/log.hpp"
#include "vosk-data-zarn/src/stb_cells.hpp"

namespace vosk_data_zarn {

namespace {

using namespace vosk_data;
using vosk_file_readers::StbFile;
namespace c = cells;

constexpr std::string_view effect_log_target = "vosk_data_zarn::effect_database";
// Used only for the warning about long tables. The skipping itself happens in load_effect through
// EffectId::make, so the two limits must agree.
constexpr std::size_t largest_effect_id = 0xFFFF;

// Gives none only when the row number does not fit an effect id; blank cells do not reject a row.
std::optional<EffectData> load_effect(const StbFile& t, std::size_t row) {
    const auto id = EffectId::make(row);
    if (!id) {
        return std::nullopt;
    }
    EffectData e;
    e.id = *id;
    // Collects up to four file ids. Blank cells are left out, so a position in the list does not
    // tell which column it came from.
    for (std::size_t column = 2; column <= 5; ++column) {
        if (const auto file = c::id<EffectFileId>(t, row, column)) {
            e.effect_file_ids.push_back(*file);
        }
    }
    const auto value_6 = c::number<std::uint64_t>(t, row, 6);
    // A zero cell counts as no value.
    e.value_6 = value_6 != 0 ? std::optional(value_6) : std::nullopt;
    e.duration_8 = std::chrono::milliseconds(c::number<std::uint32_t>(t, row, 8));
    e.effect_id_9 = c::optional_id<EffectId>(t, row, 9);
    e.hit_effect_id = c::optional_id<EffectId>(t, row, 10);
    e.bullet_effect_id = c::optional_id<EffectId>(t, row, 11);
    e.bullet_move_type = c::zarn<ZarnEffectBulletMoveType>(t, row, 13);
    e.bullet_speed = c::decimal_f32(t, row, 15);
    e.sound_id_16 = c::optional_id<SoundId>(t, row, 16);
    e.sound_id_17 = c::optional_id<SoundId>(t, row, 17);
    return e;
}

} // namespace

vosk_core::Result<std::shared_ptr<const EffectDatabase>>
get_effect_database(const vosk_file_readers::VirtualFilesystem& vfs) {
    auto database = std::make_shared<EffectDatabase>();
    {
        VOSK_TRY(const StbFile files, vfs.read_file<StbFile>("3DDATA/STB/FILE_EFFECT.STB"));
        database->effect_files.reserve(files.rows);
        for (std::size_t row = 0; row < files.rows; ++row) {
            const auto path = files.get(row, 1);
            // An empty path still takes a slot, which keeps later files at their own row number.
            database->effect_files.push_back(path.empty() ? std::nullopt
                                                          : std::optional(vosk_file_readers::VfsPathBuf(path)));
        }
    }
    VOSK_TRY(const StbFile effects, vfs.read_file<StbFile>("3DDATA/STB/LIST_EFFECT.STB"));
    // Rows 0 to 65,535 fit, so a table of 65,536 rows passes without a warning and one of 65,537
    // does not.
    if (effects.rows > largest_effect_id + 1) {
        vosk_core::logger(effect_log_target)
            .warn("LIST_EFFECT.STB has {} rows; rows past {} are skipped", effects.rows, largest_effect_id);
    }
    database->effects.reserve(effects.rows);
    for (std::size_t row = 0; row < effects.rows; ++row) {
        // Rows without an id are stored as empty slots, so they also count in the total logged
        // below.
        database->effects.push_back(load_effect(effects, row));
    }
    vosk_core::logger(effect_log_target).debug("Loaded {} effects", database->effects.size());
    return std::shared_ptr<const EffectDatabase>(std::move(database));
}

} // namespace vosk_data_zarn
