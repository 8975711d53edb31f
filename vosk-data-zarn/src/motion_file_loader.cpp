/*
 * Makes a motion record from a path and, on request, works out its playing time from the frame
 * count and frame rate in the file.
 */
#include "vosk-data-zarn/src/motion_file_loader.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "vosk-file-readers/src/zmo.hpp"

namespace vosk_data_zarn {

std::optional<vosk_data::MotionFileData> load_motion_file_data(const vosk_file_readers::VirtualFilesystem& vfs,
                                                               std::string_view path, bool load_frame_data) {
    if (path.empty()) {
        return std::nullopt;
    }
    vosk_data::MotionFileData motion{vosk_file_readers::VfsPathBuf(path), {}, 0};
    if (!load_frame_data) {
        return motion;
    }
    const auto zmo = vfs.read_file<vosk_file_readers::ZmoFile>(motion.path);
    // A frame rate of 0 must be turned away here, as the code below divides by it.
    if (!zmo || zmo->fps == 0) {
        return std::nullopt;
    }
    // frames × 10^9 ÷ fps, split so that no product overflows.
    constexpr std::uint64_t second = 1'000'000'000;
    const std::uint64_t frames = zmo->num_frames;
    const std::uint64_t fps = zmo->fps;
    // 50 frames at 30 fps give 1 whole second plus 20 × 10^9 ÷ 30, together 1,666,666,666 ns,
    // rounded down.
    const std::uint64_t nanoseconds = frames / fps * second + frames % fps * second / fps;
    motion.duration =
        std::chrono::nanoseconds(static_cast<std::int64_t>(std::min<std::uint64_t>(nanoseconds, INT64_MAX)));
    motion.total_attack_frames = zmo->total_attack_frames;
    return motion;
}

} // namespace vosk_data_zarn
