/*
 * Numbers the ranks from 0 (`Penalty`) to 6 (`Master`) and keeps their names in an array of the
 * same order, so a rank's value is also its name's index.
 */
#pragma once

// The ranks of a clan member, lowest first.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "vosk-data/src/enum_names.hpp"

namespace vosk_data {

enum class ClanMemberPosition : std::uint8_t { Penalty, Junior, Senior, Veteran, Commander, DeputyMaster, Master };
inline constexpr std::size_t clan_member_position_count = 7;
inline constexpr std::array<std::string_view, clan_member_position_count> clan_member_position_names = {
    "Penalty", "Junior", "Senior", "Veteran", "Commander", "DeputyMaster", "Master"};
// The unnamed argument only selects the overload by its type.
constexpr std::span<const std::string_view> enum_names(ClanMemberPosition) noexcept {
    return clan_member_position_names;
}

} // namespace vosk_data
