#pragma once

// The sky domes zones can show, with their lighting colours at the four times of day. Immutable
// after the build and shared read-only; any thread may read it without locking.

#include <array>
#include <optional>
#include <vector>

#include "vosk-data/src/ids.hpp"
#include "vosk-file-readers/src/vfs_path.hpp"

namespace vosk_data {

// Red, green, blue, alpha; components are not clamped and may exceed 1.0.
using SkyboxColor = std::array<float, 4>;
// Morning, day, evening, night.
using SkyboxColors = std::array<SkyboxColor, 4>;

struct SkyboxData {
    SkyboxId id;
    vosk_file_readers::VfsPathBuf mesh;
    vosk_file_readers::VfsPathBuf texture_day;
    vosk_file_readers::VfsPathBuf texture_night;
    SkyboxColors map_ambient_color{};
    SkyboxColors character_ambient_color{};
    SkyboxColors character_diffuse_color{};
};

struct SkyboxDatabase {
    std::vector<std::optional<SkyboxData>> skyboxes; // entry n is `SkyboxId` n, row 0 included

    [[nodiscard]] const SkyboxData* get_skybox(SkyboxId id) const noexcept {
        return id.get() < skyboxes.size() && skyboxes[id.get()] ? &*skyboxes[id.get()] : nullptr;
    }
};

} // namespace vosk_data
