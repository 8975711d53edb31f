#pragma once

// The game server's clan packet: one command whose first byte selects the kind. Plain values;
// stateless reader and writer, safe from any thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-data/src/clan_member_position.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/clan_values.hpp"
#include "vosk-game-common/src/item.hpp"
#include "vosk-game-common/src/messages/clan_mark.hpp"
#include "vosk-game-common/src/messages/clan_member_info.hpp"
#include "vosk-game-common/src/messages/client_entity_id.hpp"
#include "vosk-game-common/src/messages/game_errors.hpp"
#include "vosk-network-common/src/packet.hpp"

namespace vosk_network_zarn {

using vosk_game_common::ClanCreateError;
using vosk_game_common::ClanMemberInfo;

using vosk_network_common::Packet;
using vosk_network_common::PacketResult;

inline constexpr std::size_t clan_skill_slot_count = 20;

struct PacketServerClanCommand {
    static constexpr std::uint16_t command = 0x7e0;

    // The player's own clan.
    struct ClanInfo {
        vosk_game_common::ClanUniqueId id;
        vosk_game_common::ClanMark mark;
        vosk_game_common::ClanLevel level;
        vosk_game_common::ClanPoints points;
        vosk_game_common::Money money;
        std::string name;
        // Empty when the packet carries none.
        std::string description;
        vosk_data::ClanMemberPosition position = vosk_data::ClanMemberPosition::Penalty;
        vosk_game_common::ClanPoints contribution;
        // The non-empty skill slots, in slot order; at most 20.
        std::vector<vosk_data::SkillId> skills;
        friend bool operator==(const ClanInfo&, const ClanInfo&) = default;
    };
    struct ClanUpdateInfo {
        vosk_game_common::ClanUniqueId id;
        vosk_game_common::ClanMark mark;
        vosk_game_common::ClanLevel level;
        vosk_game_common::ClanPoints points;
        vosk_game_common::Money money;
        std::vector<vosk_data::SkillId> skills;
        friend bool operator==(const ClanUpdateInfo&, const ClanUpdateInfo&) = default;
    };
    // Another character's clan changed.
    struct CharacterUpdateClan {
        vosk_game_common::ClientEntityId client_entity_id;
        vosk_game_common::ClanUniqueId id;
        std::string name;
        vosk_game_common::ClanMark mark;
        vosk_game_common::ClanLevel level;
        vosk_data::ClanMemberPosition position = vosk_data::ClanMemberPosition::Penalty;
        friend bool operator==(const CharacterUpdateClan&, const CharacterUpdateClan&) = default;
    };
    struct ClanMemberConnected {
        std::string name;
        // Never 0.
        std::size_t channel_id = 1;
        friend bool operator==(const ClanMemberConnected&, const ClanMemberConnected&) = default;
    };
    struct ClanMemberDisconnected {
        std::string name;
        friend bool operator==(const ClanMemberDisconnected&, const ClanMemberDisconnected&) = default;
    };
    struct ClanMemberList {
        std::vector<ClanMemberInfo> members;
        friend bool operator==(const ClanMemberList&, const ClanMemberList&) = default;
    };

    std::variant<ClanInfo, ClanUpdateInfo, CharacterUpdateClan, ClanMemberConnected, ClanMemberDisconnected,
                 ClanCreateError, ClanMemberList>
        value;

    // The member list ends quietly at the end of the payload, at a position above 6 or at an entry
    // cut short (which is dropped); a description that cannot be read is left empty.
    [[nodiscard]] static PacketResult<PacketServerClanCommand> read(const Packet& packet);
    // Refuses more than 20 skills, a channel id of 0 for a connected member and any number that its
    // wire field cannot carry.
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerClanCommand&, const PacketServerClanCommand&) = default;
};

} // namespace vosk_network_zarn
