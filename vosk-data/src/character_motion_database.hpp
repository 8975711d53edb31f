#pragma once

// Which motion file a player character plays for an action, given the weapon's motion type and
// the character's body column. Immutable after the build and shared read-only; any thread may
// read it without locking.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "vosk-data/src/enum_names.hpp"
#include "vosk-file-readers/src/vfs_path.hpp"

namespace vosk_data {

// One motion file; duration and attack frames are 0 unless frame data was loaded.
struct MotionFileData {
    vosk_file_readers::VfsPathBuf path;
    std::chrono::nanoseconds duration{0};
    std::size_t total_attack_frames = 0;

    friend bool operator==(const MotionFileData&, const MotionFileData&) = default;
};

struct CharacterMotionDatabaseOptions {
    bool load_frame_data = false;
};

// Position n is row n of the motion index grid.
enum class CharacterMotionAction : std::uint8_t {
    Stop1,
    Stop2,
    Walk,
    Run,
    Sitting,
    Sit,
    StandUp,
    Stop3,
    Attack1,
    Attack2,
    Attack3,
    Hit,
    Fall,
    Die,
    Raise,
    Jump1,
    Jump2,
    PickupItem,
};
inline constexpr std::size_t character_motion_action_count = 18;
inline constexpr std::array<std::string_view, character_motion_action_count> character_motion_action_names = {
    "Stop1",   "Stop2",   "Walk", "Run",  "Sitting", "Sit",   "StandUp", "Stop3", "Attack1",
    "Attack2", "Attack3", "Hit",  "Fall", "Die",     "Raise", "Jump1",   "Jump2", "PickupItem"};
constexpr std::span<const std::string_view> enum_names(CharacterMotionAction) noexcept {
    return character_motion_action_names;
}

enum class VehicleMotionAction : std::uint8_t { Stop, Move, Attack1, Attack2, Attack3, Die, Special1, Special2 };
inline constexpr std::size_t vehicle_motion_action_count = 8;
inline constexpr std::array<std::string_view, vehicle_motion_action_count> vehicle_motion_action_names = {
    "Stop", "Move", "Attack1", "Attack2", "Attack3", "Die", "Special1", "Special2"};
constexpr std::span<const std::string_view> enum_names(VehicleMotionAction) noexcept {
    return vehicle_motion_action_names;
}

struct CharacterMotionDatabase {
    // One list per body column; entry m of list c is motion index m for body column c.
    std::vector<std::vector<std::optional<MotionFileData>>> motion_files;
    // Row: an action; column: a weapon motion type.
    std::vector<std::uint16_t> motion_indices;
    std::size_t motion_indices_columns = 0;
    std::array<std::uint16_t, character_motion_action_count> character_action_rows{};
    std::array<std::uint16_t, vehicle_motion_action_count> vehicle_action_rows{};

    [[nodiscard]] const MotionFileData* get_character_action_motion(CharacterMotionAction action,
                                                                    std::size_t weapon_motion_type,
                                                                    std::size_t body_column) const noexcept;
    // Like `get_character_action_motion`, but a cell holding motion index 0 falls back to the
    // row's first cell.
    [[nodiscard]] const MotionFileData* find_first_character_action_motion(CharacterMotionAction action,
                                                                           std::size_t weapon_motion_type,
                                                                           std::size_t body_column) const noexcept;
    [[nodiscard]] const MotionFileData* find_first_character_motion(std::uint16_t row, std::size_t weapon_motion_type,
                                                                    std::size_t body_column) const noexcept;

private:
    [[nodiscard]] const MotionFileData* lookup(std::size_t row, std::size_t weapon_motion_type, std::size_t body_column,
                                               bool fall_back_to_first) const noexcept;
    [[nodiscard]] const MotionFileData* motion_file(std::uint16_t motion_index, std::size_t body_column) const noexcept;
};

} // namespace vosk_data
