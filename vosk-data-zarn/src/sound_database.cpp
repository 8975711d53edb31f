/*
 * Reads three tables in turn and returns the error of the first that fails, so no partly filled
 * database gets out. The sound list keeps one slot per table row, so a sound's position matches
 * its id. The step and hit tables are flattened by load_grid into lists of sound ids, and the
 * column count is stored beside each list because the list alone has lost its row width.
 */
#include "vosk-data-zarn/src/sound_database.hpp"

#include "vosk-core/src/log.hpp"
#include "vosk-data-zarn/src/stb_cells.hpp"

namespace vosk_data_zarn {

namespace {

using namespace vosk_data;
using vosk_file_readers::StbFile;
namespace c = cells;

constexpr std::string_view sound_log_target = "vosk_data_zarn::sound_database";
constexpr std::size_t largest_sound_id = 0xFFFF;

std::optional<SoundData> load_sound(const StbFile& t, std::size_t row) {
    // Row 0 and rows past 65,535 get no id, so they stay empty even when they name a path.
    const auto id = SoundId::make(row);
    const auto path = t.get(row, 0);
    if (!id || path.empty()) {
        return std::nullopt;
    }
    return SoundData{*id, vosk_file_readers::VfsPathBuf(path), c::number<std::uint32_t>(t, row, 1)};
}

// Every cell row by row; the low 16 bits of its number, 0 meaning no sound.
std::vector<OptionalId<SoundId>> load_grid(const StbFile& t) {
    std::vector<OptionalId<SoundId>> grid;
    grid.reserve(t.rows * t.columns);
    for (std::size_t row = 0; row < t.rows; ++row) {
        for (std::size_t column = 0; column < t.columns; ++column) {
            // The cast wraps instead of rejecting: 65,537 becomes sound 1, and 65,536 becomes 0,
            // no sound.
            const auto low_bits = static_cast<std::uint16_t>(t.get_int(row, column));
            grid.push_back(SoundId::make(low_bits));
        }
    }
    return grid;
}

} // namespace

vosk_core::Result<std::shared_ptr<const SoundDatabase>>
get_sound_database(const vosk_file_readers::VirtualFilesystem& vfs) {
    auto database = std::make_shared<SoundDatabase>();
    {
        VOSK_TRY(const StbFile sounds, vfs.read_file<StbFile>("3DDATA/STB/FILE_SOUND.STB"));
        if (sounds.rows > largest_sound_id + 1) {
            vosk_core::logger(sound_log_target)
                .warn("FILE_SOUND.STB has {} rows; rows past {} are skipped", sounds.rows, largest_sound_id);
        }
        database->sounds.reserve(sounds.rows);
        // Runs over all rows, also those warned about, whose slots load_sound leaves empty.
        for (std::size_t row = 0; row < sounds.rows; ++row) {
            database->sounds.push_back(load_sound(sounds, row));
        }
    }
    {
        VOSK_TRY(const StbFile steps, vfs.read_file<StbFile>("3DDATA/STB/LIST_STEPSOUND.STB"));
        database->step_sounds = load_grid(steps);
        // Needed to find a cell again: with 5 columns, row 2, column 3 is at 2 * 5 + 3 = 13.
        database->step_sound_columns = steps.columns;
    }
    VOSK_TRY(const StbFile hits, vfs.read_file<StbFile>("3DDATA/STB/LIST_HITSOUND.STB"));
    database->hit_sounds = load_grid(hits);
    database->hit_sound_columns = hits.columns;
    vosk_core::logger(sound_log_target).debug("Loaded {} sounds", database->sounds.size());
    return std::shared_ptr<const SoundDatabase>(std::move(database));
}

} // namespace vosk_data_zarn
