#pragma once

// Sound files by number, and the footstep and hit sound grids (flat lists with a stride).
// Immutable after the build and shared read-only; any thread may read it without locking.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "vosk-data/src/ids.hpp"
#include "vosk-file-readers/src/vfs_path.hpp"

namespace vosk_data {

struct SoundData {
    SoundId id{1};
    vosk_file_readers::VfsPathBuf path;
    std::uint32_t value_1 = 0;
};

struct SoundDatabase {
    // Entry n is the sound of `SoundId` n.
    std::vector<std::optional<SoundData>> sounds;
    std::vector<OptionalId<SoundId>> step_sounds; // row by row
    std::size_t step_sound_columns = 0;
    std::vector<OptionalId<SoundId>> hit_sounds; // row by row
    std::size_t hit_sound_columns = 0;

    [[nodiscard]] const SoundData* get_sound(SoundId id) const noexcept {
        return id.get() < sounds.size() && sounds[id.get()] ? &*sounds[id.get()] : nullptr;
    }
    [[nodiscard]] std::optional<SoundId> get_step_sound(std::size_t row, std::size_t column) const noexcept {
        return grid_cell(step_sounds, step_sound_columns, row, column);
    }
    // Row: the attacker weapon's hit sound row; column: the kind of surface that was hit.
    [[nodiscard]] std::optional<SoundId> get_hit_sound(std::size_t row, std::size_t column) const noexcept {
        return grid_cell(hit_sounds, hit_sound_columns, row, column);
    }

private:
    [[nodiscard]] static std::optional<SoundId> grid_cell(const std::vector<OptionalId<SoundId>>& grid,
                                                          std::size_t columns, std::size_t row,
                                                          std::size_t column) noexcept {
        // Computed without overflow: a huge row cannot wrap back into the grid. A column past the
        // row's last would name a cell of the next row.
        if (grid.empty() || column >= columns || row > (grid.size() - 1) / columns) {
            return std::nullopt;
        }
        const std::size_t index = row * columns + column;
        return index < grid.size() ? grid[index].get() : std::nullopt;
    }
};

} // namespace vosk_data
