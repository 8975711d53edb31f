#pragma once

// The player's party, present while the player is in one. Plain values, not thread-safe.

#include <cstdint>
#include <variant>
#include <vector>

#include "engine/ecs/reflect.hpp"
#include "vosk-game-common/src/messages/client_entity_id.hpp"
#include "vosk-game-common/src/messages/party.hpp"

namespace vosk_client {

// Unknown: joined, member list not yet arrived. Player: the player leads. Character: that
// character (by character id) leads.
struct PartyOwner {
    struct Unknown {
        friend bool operator==(Unknown, Unknown) = default;
    };
    struct Player {
        friend bool operator==(Player, Player) = default;
    };
    struct Character {
        std::uint32_t character_id = 0;
        friend bool operator==(Character, Character) = default;
    };
    std::variant<Unknown, Player, Character> value;
    friend bool operator==(const PartyOwner&, const PartyOwner&) = default;
};
ENGINE_REFLECT_NEWTYPE(PartyOwner::Character, character_id)
ENGINE_REFLECT_VARIANT(PartyOwner, value, Unknown, Player, Character)

struct PartyInfo {
    PartyOwner owner;
    std::vector<vosk_game_common::PartyMemberInfo> members; // the other members
    vosk_game_common::PartyItemSharing item_sharing = vosk_game_common::PartyItemSharing::EqualLootDistribution;
    vosk_game_common::PartyXpSharing xp_sharing = vosk_game_common::PartyXpSharing::EqualShare;

    // True when an online member has this entity id; offline members never match.
    [[nodiscard]] bool contains_member(vosk_game_common::ClientEntityId entity_id) const noexcept;
    friend bool operator==(const PartyInfo&, const PartyInfo&) = default;
};
ENGINE_REFLECT(PartyInfo, owner, members, item_sharing, xp_sharing)

} // namespace vosk_client
