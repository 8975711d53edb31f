#pragma once

// Party invitations and changes of the player's party. A plain event value: the party window shows
// the two invitations, the name tags refresh on the other three.

#include <variant>

#include "engine/ecs/entity.hpp"

namespace vosk_client {

struct PartyEvent {
    // That character invites the player to create a party.
    struct InvitedCreate {
        engine::Entity entity;
        friend bool operator==(const InvitedCreate&, const InvitedCreate&) = default;
    };
    // That character invites the player to join its party.
    struct InvitedJoin {
        engine::Entity entity;
        friend bool operator==(const InvitedJoin&, const InvitedJoin&) = default;
    };
    struct JoinedParty {
        friend bool operator==(const JoinedParty&, const JoinedParty&) = default;
    };
    struct UpdatedMembers {
        friend bool operator==(const UpdatedMembers&, const UpdatedMembers&) = default;
    };
    struct LeftParty {
        friend bool operator==(const LeftParty&, const LeftParty&) = default;
    };
    std::variant<InvitedCreate, InvitedJoin, JoinedParty, UpdatedMembers, LeftParty> value;
    friend bool operator==(const PartyEvent&, const PartyEvent&) = default;
};

} // namespace vosk_client
