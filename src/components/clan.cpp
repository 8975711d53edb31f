#include "src/components/clan.hpp"

namespace vosk_client {

const ClanMember* Clan::find_member(std::string_view member_name) const noexcept {
    for (const ClanMember& member : members) {
        if (member.name == member_name) {
            return &member;
        }
    }
    return nullptr;
}

} // namespace vosk_client
