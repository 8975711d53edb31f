#pragma once

// The player's clan with its member list, and the clan membership shown on any character. Plain
// values, not thread-safe; the server-message handling inserts and replaces them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ecs/reflect.hpp"
#include "src/components/game_common_reflect.hpp"
#include "vosk-data/src/clan_member_position.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-game-common/src/clan_values.hpp"
#include "vosk-game-common/src/item.hpp"
#include "vosk-game-common/src/messages/clan_mark.hpp"

namespace vosk_client {

using vosk_game_common::ClanLevel;
using vosk_game_common::ClanPoints;
using vosk_game_common::ClanUniqueId;

// A clan's emblem is the shared message type.
using vosk_game_common::ClanMark;

struct ClanMember {
    std::string name;
    vosk_data::ClanMemberPosition position = vosk_data::ClanMemberPosition::Penalty;
    ClanPoints contribution;
    std::size_t channel_id = 0;
    std::uint32_t level = 0;
    std::uint32_t job = 0;
    friend bool operator==(const ClanMember&, const ClanMember&) = default;
};
ENGINE_REFLECT(ClanMember, name, position, contribution, channel_id, level, job)

// On the player's entity. `members` is empty until the server's member list arrives.
struct Clan {
    ClanUniqueId unique_id;
    std::string name;
    std::string description;
    ClanMark mark;
    ClanLevel level;
    ClanPoints points;
    vosk_game_common::Money money;
    std::vector<ClanMember> members;
    std::vector<vosk_data::SkillId> skills;

    // The first member whose name equals `name` byte for byte.
    [[nodiscard]] const ClanMember* find_member(std::string_view member_name) const noexcept;
    [[nodiscard]] ClanMember* find_member(std::string_view member_name) noexcept;
};
ENGINE_REFLECT(Clan, unique_id, name, description, mark, level, points, money, members, skills)

// On any character entity, the player's included.
struct ClanMembership {
    ClanUniqueId clan_unique_id;
    std::string name;
    ClanMark mark;
    ClanLevel level;
    vosk_data::ClanMemberPosition position = vosk_data::ClanMemberPosition::Penalty;
    ClanPoints contribution;
};
ENGINE_REFLECT(ClanMembership, clan_unique_id, name, mark, level, position, contribution)

} // namespace vosk_client
