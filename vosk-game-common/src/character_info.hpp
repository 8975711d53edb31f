/*
 * Keeps a character's name, gender, appearance numbers and revive point together in one record
 * that compares field by field. The gender also has a table of texts, which `enum_names` hands out
 * as a span.
 */
#pragma once

// The descriptive identity of a character. A plain value; field order is fixed for run-time
// inspection.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "vosk-data/src/enum_names.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_game_common {

enum class CharacterGender : std::uint8_t { Male, Female };
// Entries stand in enumerator order (`Female` is 1 and has entry 1), so a new enumerator needs its
// name at the same position.
inline constexpr std::array<std::string_view, 2> character_gender_names = {"Male", "Female"};
// The argument only selects the overload by its type; its value is not read.
constexpr std::span<const std::string_view> enum_names(CharacterGender) noexcept {
    return character_gender_names;
}

struct CharacterInfo {
    std::string name;
    CharacterGender gender = CharacterGender::Male;
    std::uint8_t race = 0;
    std::uint8_t birth_stone = 0;
    std::uint16_t job = 0;
    std::uint8_t face = 0;
    std::uint8_t hair = 0;
    std::uint8_t rank = 0;
    std::uint8_t fame = 0;
    std::uint16_t fame_b = 0;
    std::uint16_t fame_g = 0;
    vosk_data::ZoneId revive_zone_id{1};
    vosk_file_readers::Vec3<float> revive_position;
    std::uint32_t unique_id = 0;
    friend bool operator==(const CharacterInfo&, const CharacterInfo&) = default;
};

} // namespace vosk_game_common
