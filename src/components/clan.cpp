/*
 * Finds clan members by a linear scan that both overloads share.
 */
#include "src/components/clan.hpp"

#include <utility>

namespace vosk_client {

const ClanMember* Clan::find_member(std::string_view member_name) const noexcept {
    for (const ClanMember& member : members) {
        if (member.name == member_name) {
            return &member;
        }
    }
    // Null means no match; a found pointer lasts only until `members` reallocates.
    return nullptr;
}

ClanMember* Clan::find_member(std::string_view member_name) noexcept {
    // `std::as_const` selects the const overload; without it this call would recurse forever.
    return const_cast<ClanMember*>(std::as_const(*this).find_member(member_name));
}

} // namespace vosk_client
