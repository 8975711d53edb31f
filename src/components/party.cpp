/*
 * Searches the member list by entity id; get_if gives null for a member that is not online, so the
 * id is read only where it exists.
 */
#include "src/components/party.hpp"

namespace vosk_client {

bool PartyInfo::contains_member(vosk_game_common::ClientEntityId entity_id) const noexcept {
    for (const vosk_game_common::PartyMemberInfo& member : members) {
        const auto* online = std::get_if<vosk_game_common::PartyMemberInfoOnline>(&member.value);
        if (online != nullptr && online->entity_id == entity_id) {
            return true;
        }
    }
    return false;
}

} // namespace vosk_client
