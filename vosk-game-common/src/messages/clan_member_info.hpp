#pragma once

// One member of the player's clan as the server lists it. A plain value.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "vosk-data/src/clan_member_position.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/clan_values.hpp"

namespace vosk_game_common {

struct ClanMemberInfo {
    std::string name;
    vosk_data::ClanMemberPosition position = vosk_data::ClanMemberPosition::Penalty;
    ClanPoints contribution;
    // Absent while the member is offline; a present channel is never 0.
    std::optional<std::size_t> channel_id;
    Level level;
    std::uint16_t job = 0;
    friend bool operator==(const ClanMemberInfo&, const ClanMemberInfo&) = default;
};

} // namespace vosk_game_common
