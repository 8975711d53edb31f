/*
 * Defines the chat and party records, each with a fields function whose calls give the wire order
 * for reading and writing alike. The party reply and the member list have layouts that depend on a
 * code or a count, so each has a hand-written codec with separate read and write functions over a
 * variant; these pairs must be changed together. The party rules go through one codec in both the
 * member list and the rules record. A failure is kept in io, and a value that was read counts only
 * while io.ok() holds.
 */
#pragma once

// Game-server records between players: chat and parties. The party-rules record is also the body
// of the client's own request to change the rules. Plain values; stateless readers and writers,
// safe from any thread.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-core/src/overloaded.hpp"
#include "vosk-game-common/src/item.hpp"
#include "vosk-game-common/src/messages/client_entity_id.hpp"
#include "vosk-game-common/src/messages/game_errors.hpp"
#include "vosk-game-common/src/messages/party.hpp"
#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packets/common_packets_items.hpp"
#include "vosk-network-zarn/src/packets/common_packets_party.hpp"
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"

namespace vosk_network_zarn {

using vosk_game_common::PartyRejectInviteReason;

using vosk_network_common::Packet;
using vosk_network_common::PacketResult;

// The speaker is given by entity id, while the whisper and shout records give a name.
struct PacketServerLocalChat {
    static constexpr std::uint16_t command = 0x783;

    vosk_game_common::ClientEntityId entity_id;
    std::string text;

    static void fields(auto& io, auto& r) {
        io("entity_id", r.entity_id, wire::entity_id);
        // The text ends at its zero byte, with no length in front.
        io("text", r.text, wire::null_terminated_utf8);
    }
    VOSK_RECORD(PacketServerLocalChat);
};

struct PacketServerWhisper {
    static constexpr std::uint16_t command = 0x784;

    std::string from;
    std::string text;

    // Two strings back to back; the zero byte that ends the first is what separates them, so the
    // order must be kept.
    static void fields(auto& io, auto& r) {
        io("from", r.from, wire::null_terminated_utf8);
        io("text", r.text, wire::null_terminated_utf8);
    }
    VOSK_RECORD(PacketServerWhisper);
};

struct PacketServerShoutChat {
    static constexpr std::uint16_t command = 0x785;

    // The sender, sent as a name so that the receiver needs no entity for it.
    std::string name;
    std::string text;

    static void fields(auto& io, auto& r) {
        io("name", r.name, wire::null_terminated_utf8);
        io("text", r.text, wire::null_terminated_utf8);
    }
    VOSK_RECORD(PacketServerShoutChat);
};

// The text comes first; a sender name that cannot be read is left empty.
struct PacketServerAnnounceChat {
    static constexpr std::uint16_t command = 0x702;

    // May be empty, so test it before use.
    std::optional<std::string> name;
    std::string text;

    static void fields(auto& io, auto& r) {
        io("text", r.text, wire::null_terminated_utf8);
        // An attempt does not fail the packet, unlike a plain io call. It comes after the text, so
        // a missing name cannot cost the text.
        io.attempt("name", r.name, wire::null_terminated_utf8);
    }
    VOSK_RECORD(PacketServerAnnounceChat);
};

// The values are the wire codes: Create is 0 and Invite is 1, so the order must not change.
enum class PartyRequestKind : std::uint8_t { Create, Invite };
// In the order of the enum, which serves as the index.
inline constexpr std::array<std::string_view, 2> party_request_kind_names = {"Create", "Invite"};
constexpr std::span<const std::string_view> enum_names(PartyRequestKind) noexcept {
    return party_request_kind_names;
}

// Another player asks the player to create or join a party.
struct PacketServerPartyRequest {
    static constexpr std::uint16_t command = 0x7d0;

    PartyRequestKind kind = PartyRequestKind::Create;
    vosk_game_common::ClientEntityId entity_id;

    static void fields(auto& io, auto& r) {
        // Accepts 0 and 1 only; a new kind needs the upper limit raised as well.
        io("kind", r.kind, wire::ranged_u8<0, 1>);
        io("entity_id", r.entity_id, wire::entity_id);
        // Two zero bytes that the writer adds to the end and the reader does not ask for.
        io.filler(wire::u16, std::uint16_t{0});
    }
    VOSK_RECORD(PacketServerPartyRequest);
};

// One record for seven events around a party; the leading code says which. Codes 1 to 4 and 8
// carry an entity id, 0x80 and 0x81 a character id, and 5 no id that is read.
struct PacketServerPartyReply {
    static constexpr std::uint16_t command = 0x7d1;

    struct AcceptCreate {
        vosk_game_common::ClientEntityId entity_id;
        friend bool operator==(const AcceptCreate&, const AcceptCreate&) = default;
    };
    struct AcceptInvite {
        vosk_game_common::ClientEntityId entity_id;
        friend bool operator==(const AcceptInvite&, const AcceptInvite&) = default;
    };
    struct RejectInvite {
        // Has no byte of its own: the reason is part of the reply code, 1 for Busy and 4 for
        // Reject.
        PartyRejectInviteReason reason = PartyRejectInviteReason::Busy;
        vosk_game_common::ClientEntityId entity_id;
        friend bool operator==(const RejectInvite&, const RejectInvite&) = default;
    };
    // No data to keep, but the comparison is still needed for comparing the variant.
    struct Delete {
        friend bool operator==(const Delete&, const Delete&) = default;
    };
    struct ChangeOwner {
        vosk_game_common::ClientEntityId entity_id;
        friend bool operator==(const ChangeOwner&, const ChangeOwner&) = default;
    };
    // Holds a character id, not an entity id; the two kinds of id must not be mixed up.
    struct MemberKicked {
        std::uint32_t character_id = 0;
        friend bool operator==(const MemberKicked&, const MemberKicked&) = default;
    };
    struct MemberDisconnect {
        std::uint32_t character_id = 0;
        friend bool operator==(const MemberDisconnect&, const MemberDisconnect&) = default;
    };

    // The alternatives are told apart by type, so their order does not affect the wire; it only
    // makes AcceptCreate the default.
    std::variant<AcceptCreate, AcceptInvite, RejectInvite, Delete, ChangeOwner, MemberKicked, MemberDisconnect> value;

    // Hand-written: the leading code picks the layout and, for a refused invite, the reason.
    struct Reply : wire::Split<Reply> {
        static void read(auto& io, auto& value) {
            std::uint8_t code = 0;
            io("", code, wire::u8);
            vosk_game_common::ClientEntityId entity_id;
            std::uint32_t character_id = 0;
            // Code 5 needs no id, so the four zero bytes its writer adds are left unread. A failed
            // read of the code leaves the same way, and the value then means nothing.
            if (code == 5 || !io.ok()) {
                value = Delete{};
                return;
            }
            // Picks the kind of id before the switch picks the event. A new code has to be added
            // in both places, or the switch would turn it into a disconnect.
            if (code == 1 || code == 2 || code == 3 || code == 4 || code == 8) {
                io("", entity_id, wire::entity_id);
            } else if (code == 0x80 || code == 0x81) {
                io("", character_id, wire::u32);
            } else {
                // Does not return: for code 6 the switch below still runs and stores a
                // MemberDisconnect with id 0, so the value counts only while io is ok.
                io.fail(vosk_network_common::PacketError::InvalidPacket);
            }
            switch (code) {
            // Codes 1 and 4 give the same alternative and differ only in the reason.
            case 1:
                value = RejectInvite{PartyRejectInviteReason::Busy, entity_id};
                break;
            case 2:
                value = AcceptCreate{entity_id};
                break;
            case 3:
                value = AcceptInvite{entity_id};
                break;
            case 4:
                value = RejectInvite{PartyRejectInviteReason::Reject, entity_id};
                break;
            case 8:
                value = ChangeOwner{entity_id};
                break;
            case 0x80:
                value = MemberKicked{character_id};
                break;
            // Stands for 0x81, the one accepted code without a case of its own.
            default:
                value = MemberDisconnect{character_id};
                break;
            }
        }
        static void write(auto& io, const auto& value) {
            // The layout of the codes with an entity id: the code, the id and two zero bytes that
            // the reader leaves unread.
            const auto entity = [&](std::uint8_t code, vosk_game_common::ClientEntityId id) {
                io("", code, wire::u8);
                io("", id, wire::entity_id);
                io("", std::uint16_t{0}, wire::u16);
            };
            // The layout of the codes with a character id; Delete uses it too, with 0 as the id.
            const auto character = [&](std::uint8_t code, std::uint32_t id) {
                io("", code, wire::u8);
                io("", id, wire::u32);
            };
            std::visit(vosk_core::Overloaded{[&](const AcceptCreate& accept) { entity(2, accept.entity_id); },
                                             [&](const AcceptInvite& accept) { entity(3, accept.entity_id); },
                                             [&](const RejectInvite& reject) {
                                                 // Busy is sent as 1 and any other reason as 4, which
                                                 // is read back as Reject.
                                                 entity(reject.reason == PartyRejectInviteReason::Busy ? 1 : 4,
                                                        reject.entity_id);
                                             },
                                             [&](const Delete&) { character(5, 0); },
                                             [&](const ChangeOwner& change) { entity(8, change.entity_id); },
                                             [&](const MemberKicked& kicked) { character(0x80, kicked.character_id); },
                                             [&](const MemberDisconnect& gone) { character(0x81, gone.character_id); }},
                       value);
        }
    };
    static void fields(auto& io, auto& r) { io("value", r.value, Reply{}); }
    VOSK_RECORD(PacketServerPartyReply);
};

// The member list (count 1 to 254) or a member's leave (count 255). A count of 0 is refused: the
// list would have no owner.
struct PacketServerPartyMembers {
    static constexpr std::uint16_t command = 0x7d2;

    struct List {
        vosk_game_common::PartyItemSharing item_sharing = vosk_game_common::PartyItemSharing::EqualLootDistribution;
        // Together with the item sharing this is what the party rules codec fills, so both member
        // names must stay as they are.
        vosk_game_common::PartyXpSharing xp_sharing = vosk_game_common::PartyXpSharing::EqualShare;
        // The character id of the first member on the wire.
        std::uint32_t owner_character_id = 0;
        std::vector<vosk_game_common::PartyMemberInfo> members;
        friend bool operator==(const List&, const List&) = default;
    };
    struct Leave {
        std::uint32_t leaver_character_id = 0;
        // The owner after the leave.
        std::uint32_t owner_character_id = 0;
        friend bool operator==(const Leave&, const Leave&) = default;
    };

    // Leave is the default because an empty List could not be written.
    std::variant<List, Leave> value{Leave{}};

    // Hand-written: a member count of 255 switches to the leave layout, and the owner is the first
    // member on the wire.
    struct Members : wire::Split<Members> {
        // Doubles as the limit of a list: 255 members would be read back as a leave, so 254 is the
        // most.
        static constexpr std::uint8_t leave_count = 255;
        // The smallest party member record: the fixed fields and an empty name's terminator.
        static constexpr std::size_t member_min_size = 21;
        // Reads the rules and the count, which both forms have, then branches on the count. The
        // value is set only once a form has been chosen.
        static void read(auto& io, auto& value) {
            List list;
            std::uint8_t count = 0;
            io("", list, wire::party_rules_of);
            io("", count, wire::u8);
            if (!io.ok()) {
                return;
            }
            if (count == leave_count) {
                // The rules read above are dropped, as Leave has no place for them.
                Leave leave;
                io("", leave.leaver_character_id, wire::u32);
                io("", leave.owner_character_id, wire::u32);
                value = leave;
                return;
            }
            // Also protects the call to front() below, which needs at least one member.
            if (count == 0) {
                io.fail(vosk_network_common::PacketError::InvalidPacket);
                return;
            }
            // The count comes from the packet, so the space is also limited by the bytes that are
            // there: a count of 200 with 42 bytes left reserves 42 / 21 = 2 members.
            list.members.reserve(std::min<std::size_t>(count, io.remaining() / member_min_size));
            // Stops at the first member that fails, so a short packet does not append the rest of
            // the count as empty members.
            for (std::size_t i = 0; i < count && io.ok(); ++i) {
                io("", list.members.emplace_back(), wire::party_member_info);
            }
            if (io.ok()) {
                // The wire has no owner field; the position says it, which is why the writer puts
                // the owner first.
                list.owner_character_id = character_id(list.members.front());
                value = std::move(list);
            }
        }
        static void write(auto& io, const auto& value) {
            if (const auto* leave = std::get_if<Leave>(&value)) {
                // Takes the place of the rules byte, which the reader reads before the count in
                // either form.
                io("", std::uint8_t{0}, wire::u8);
                io("", leave_count, wire::u8);
                io("", leave->leaver_character_id, wire::u32);
                io("", leave->owner_character_id, wire::u32);
                return;
            }
            const auto& list = std::get<List>(value);
            // Checked before the size is cast to one byte, where 256 would become 0.
            io.check("members", [&] { return !list.members.empty() && list.members.size() < leave_count; });
            io("", list, wire::party_rules_of);
            io("", static_cast<std::uint8_t>(list.members.size()), wire::u8);
            // Two passes over the list: the first writes the owner, the second the others. With
            // members 7, 9, 4 and owner 9 the order is 9, 7, 4. The owner id must match a member,
            // or the reader takes the first one written as owner.
            for (const bool owner : {true, false}) {
                for (const auto& member : list.members) {
                    if ((character_id(member) == list.owner_character_id) == owner) {
                        io("", member, wire::party_member_info);
                    }
                }
            }
        }
        // Every form of the member info must have a character_id, or this does not compile.
        static std::uint32_t character_id(const vosk_game_common::PartyMemberInfo& info) {
            return std::visit([](const auto& member) { return member.character_id; }, info.value);
        }
    };
    static void fields(auto& io, auto& r) { io("members", r.value, Members{}); }
    // Writes the owner's records first, then the others in order. Refuses a list of 0 or more
    // than 254 members.
    VOSK_CHECKED_RECORD(PacketServerPartyMembers);
};

// Only the online form is accepted.
struct PacketServerPartyMemberUpdateInfo {
    static constexpr std::uint16_t command = 0x7d5;

    vosk_game_common::PartyMemberInfoOnline member_info;

    // Uses the codec of the online form directly, while the member list uses the one that covers
    // every form.
    static void fields(auto& io, auto& r) { io("member_info", r.member_info, wire::party_member_info_online); }
    VOSK_RECORD(PacketServerPartyMemberUpdateInfo);
};

// The item is never empty.
struct PacketServerPartyMemberRewardItem {
    static constexpr std::uint16_t command = 0x7d3;

    // The party member who got the item.
    vosk_game_common::ClientEntityId client_entity_id;
    vosk_game_common::Item item;

    static void fields(auto& io, auto& r) {
        io("client_entity_id", r.client_entity_id, wire::entity_id);
        // The required codec has no empty form, which is why the member is a plain Item and not an
        // optional one.
        io("item", r.item, wire::required_item_full);
    }
    VOSK_CHECKED_RECORD(PacketServerPartyMemberRewardItem);
};

// Sent by the server, and by the client to ask for new rules.
struct PacketServerPartyUpdateRules {
    static constexpr std::uint16_t command = 0x7d7;

    vosk_game_common::PartyItemSharing item_sharing = vosk_game_common::PartyItemSharing::EqualLootDistribution;
    vosk_game_common::PartyXpSharing xp_sharing = vosk_game_common::PartyXpSharing::EqualShare;

    // Passes the whole record, as the codec fills both rules at once. The member list uses the
    // same codec, so a change to it affects both packets.
    static void fields(auto& io, auto& r) { io("rules", r, wire::party_rules_of); }
    VOSK_RECORD(PacketServerPartyUpdateRules);
};

} // namespace vosk_network_zarn
