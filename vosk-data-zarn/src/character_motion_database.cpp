#include "vosk-data-zarn/src/character_motion_database.hpp"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "vosk-core/src/log.hpp"
#include "vosk-file-readers/src/stb.hpp"
#include "vosk-file-readers/src/zmo.hpp"

namespace vosk_data_zarn {

namespace {

using namespace vosk_data;
using vosk_file_readers::StbFile;

std::optional<MotionFileData> load_motion_file(const vosk_file_readers::VirtualFilesystem& vfs, std::string_view text,
                                               bool load_frame_data) {
    if (text.empty()) {
        return std::nullopt;
    }
    MotionFileData motion{vosk_file_readers::VfsPathBuf(text), {}, 0};
    if (!load_frame_data) {
        return motion;
    }
    const auto zmo = vfs.read_file<vosk_file_readers::ZmoFile>(motion.path);
    if (!zmo || zmo->fps == 0) {
        return std::nullopt;
    }
    // num_frames × 10^9 / fps, split so that no product overflows for 32-bit counts.
    constexpr std::uint64_t second = 1'000'000'000;
    const std::uint64_t frames = zmo->num_frames;
    const std::uint64_t fps = zmo->fps;
    const std::uint64_t nanoseconds = frames / fps * second + frames % fps * second / fps;
    motion.duration =
        std::chrono::nanoseconds(static_cast<std::int64_t>(std::min<std::uint64_t>(nanoseconds, INT64_MAX)));
    motion.total_attack_frames = zmo->total_attack_frames;
    return motion;
}

} // namespace

vosk_core::Result<CharacterMotionDatabase>
get_character_motion_database(const vosk_file_readers::VirtualFilesystem& vfs,
                              const CharacterMotionDatabaseOptions& options) {
    CharacterMotionDatabase database;
    {
        VOSK_TRY(const StbFile files, vfs.read_file<StbFile>("3DDATA/STB/FILE_MOTION.STB"));
        database.motion_files.resize(files.columns);
        for (std::size_t column = 0; column < files.columns; ++column) {
            auto& list = database.motion_files[column];
            list.reserve(files.rows);
            for (std::size_t row = 0; row < files.rows; ++row) {
                list.push_back(load_motion_file(vfs, files.get(row, column), options.load_frame_data));
            }
        }
    }
    VOSK_TRY(const StbFile indices, vfs.read_file<StbFile>("3DDATA/STB/TYPE_MOTION.STB"));
    database.motion_indices.reserve(indices.rows * indices.columns);
    for (std::size_t row = 0; row < indices.rows; ++row) {
        for (std::size_t column = 0; column < indices.columns; ++column) {
            database.motion_indices.push_back(static_cast<std::uint16_t>(indices.get_int(row, column)));
        }
    }
    database.motion_indices_columns = indices.columns;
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
