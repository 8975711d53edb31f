/*
 * Loads the motion files and the grid of motion indices, then sets up the action row maps. Motion
 * files are grouped by table column, while the index grid is kept as one flat list with its column
 * count beside it.
 */
#include "vosk-data-zarn/src/character_motion_database.hpp"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "vosk-core/src/log.hpp"
#include "vosk-data-zarn/src/motion_file_loader.hpp"
#include "vosk-file-readers/src/stb.hpp"

namespace vosk_data_zarn {

namespace {

using namespace vosk_data;
using vosk_file_readers::StbFile;

} // namespace

vosk_core::Result<CharacterMotionDatabase>
get_character_motion_database(const vosk_file_readers::VirtualFilesystem& vfs,
                              const CharacterMotionDatabaseOptions& options) {
    CharacterMotionDatabase database;
    {
        VOSK_TRY(const StbFile files, vfs.read_file<StbFile>("3DDATA/STB/FILE_MOTION.STB"));
        // The table is turned round here: a file is found as motion_files[column][row].
        database.motion_files.resize(files.columns);
        for (std::size_t column = 0; column < files.columns; ++column) {
            auto& list = database.motion_files[column];
            list.reserve(files.rows);
            for (std::size_t row = 0; row < files.rows; ++row) {
                // One entry is added for every cell, even a blank one, so that the position in the
                // list stays equal to the row number.
                list.push_back(load_motion_file_data(vfs, files.get(row, column), options.load_frame_data));
            }
        }
    }
    VOSK_TRY(const StbFile indices, vfs.read_file<StbFile>("3DDATA/STB/TYPE_MOTION.STB"));
    database.motion_indices.reserve(indices.rows * indices.columns);
    for (std::size_t row = 0; row < indices.rows; ++row) {
        for (std::size_t column = 0; column < indices.columns; ++column) {
            // Cells are stored row by row, so a cell lies at row * columns + column; with 10
            // columns, row 2 and column 3 give position 23. The cast keeps the low 16 bits.
            database.motion_indices.push_back(static_cast<std::uint16_t>(indices.get_int(row, column)));
        }
    }
    database.motion_indices_columns = indices.columns;
    // Each action starts out mapped to the row of its own number: 0 to 0, 1 to 1, and so on.
    std::iota(database.character_action_rows.begin(), database.character_action_rows.end(), std::uint16_t{0});
    std::iota(database.vehicle_action_rows.begin(), database.vehicle_action_rows.end(), std::uint16_t{0});
    std::size_t count = 0;
    for (const auto& list : database.motion_files) {
        count += list.size();
    }
    vosk_core::logger("vosk_data_zarn::character_motion_database").debug("Loaded {} character motions", count);
    return database;
}

} // namespace vosk_data_zarn
