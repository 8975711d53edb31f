/*
 * Finds a motion file in two steps: a grid cell, chosen by row and weapon motion type, holds a
 * motion index, and that index selects an entry in a body column's file list. The public getters
 * differ only in where the row comes from and in whether a cell holding 0 falls back; `lookup` and
 * `motion_file` do the rest. A miss gives null. A pointer returned points into `motion_files`, so
 * it lasts only while that list stays in place.
 */
#include "vosk-data/src/character_motion_database.hpp"

namespace vosk_data {

namespace {

// The cell index row × columns + column, or none past the grid (computed without overflow). A
// column past the row's last is no cell of that row: it would name one of the next row's.
std::optional<std::size_t> grid_index(std::size_t row, std::size_t column, std::size_t columns,
                                      std::size_t size) noexcept {
    // The order matters: `size - 1` would wrap at size 0, and the column test also rejects zero
    // columns before the division.
    if (size == 0 || column >= columns || row > (size - 1) / columns) {
        return std::nullopt;
    }
    const std::size_t index = row * columns + column;
    // The last row may be short: with size 10 and 4 columns, row 2 passes the test above, but its
    // column 3 gives index 11.
    return index < size ? std::optional<std::size_t>(index) : std::nullopt;
}

} // namespace

const MotionFileData* CharacterMotionDatabase::get_character_action_motion(CharacterMotionAction action,
                                                                           std::size_t weapon_motion_type,
                                                                           std::size_t body_column) const noexcept {
    // The action must be a named enumerator, as the array access is unchecked.
    return lookup(character_action_rows[static_cast<std::size_t>(action)], weapon_motion_type, body_column, false);
}

const MotionFileData* CharacterMotionDatabase::find_first_character_action_motion(
    CharacterMotionAction action, std::size_t weapon_motion_type, std::size_t body_column) const noexcept {
    return lookup(character_action_rows[static_cast<std::size_t>(action)], weapon_motion_type, body_column, true);
}

const MotionFileData* CharacterMotionDatabase::find_first_character_motion(std::uint16_t row,
                                                                           std::size_t weapon_motion_type,
                                                                           std::size_t body_column) const noexcept {
    return lookup(row, weapon_motion_type, body_column, true);
}

const MotionFileData* CharacterMotionDatabase::lookup(std::size_t row, std::size_t weapon_motion_type,
                                                      std::size_t body_column, bool fall_back_to_first) const noexcept {
    const auto index = grid_index(row, weapon_motion_type, motion_indices_columns, motion_indices.size());
    if (!index) {
        return nullptr;
    }
    std::uint16_t motion_index = motion_indices[*index];
    // With 4 columns, an empty cell 11 (row 2, type 3) is replaced by cell 8. Without the
    // fallback, 0 is looked up as an ordinary motion index.
    if (motion_index == 0 && fall_back_to_first) {
        const auto first = grid_index(row, 0, motion_indices_columns, motion_indices.size());
        if (!first) {
            return nullptr;
        }
        motion_index = motion_indices[*first];
    }
    return motion_file(motion_index, body_column);
}

const MotionFileData* CharacterMotionDatabase::motion_file(std::uint16_t motion_index,
                                                           std::size_t body_column) const noexcept {
    // Column 0 skips this, since the code below reads that same list. A list too short or an empty
    // entry also falls through to list 0.
    if (body_column != 0 && body_column < motion_files.size()) {
        const auto& list = motion_files[body_column];
        if (motion_index < list.size() && list[motion_index]) {
            return &*list[motion_index];
        }
    }
    if (motion_files.empty()) {
        return nullptr;
    }
    const auto& first = motion_files.front();
    return motion_index < first.size() && first[motion_index] ? &*first[motion_index] : nullptr;
}

} // namespace vosk_data
