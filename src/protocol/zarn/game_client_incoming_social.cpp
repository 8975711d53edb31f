// Social packets: chat, personal stores, parties and clans.

#include "src/protocol/zarn/game_client_incoming_parts.hpp"
#include "vosk-core/src/overloaded.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_social.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_social_clan.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_social_store.hpp"

namespace vosk_client::game_client_incoming {

namespace zarn = vosk_network_zarn;

namespace {

// Only `Invite` is tested, so every other kind value becomes `PartyCreate`. A further request kind
// would need its own branch here, or it would be shown as a party creation.
ServerMessage party_request_message(zarn::PacketServerPartyRequest p) {
    if (p.kind == zarn::PartyRequestKind::Invite) {
        return ServerMessage{msg::PartyInvite{p.entity_id}};
    }
    return ServerMessage{msg::PartyCreate{p.entity_id}};
}

// Maps each reply alternative to its own message. Every lambda wraps its result in `ServerMessage`
// because `std::visit` needs one common return type, and a new alternative in the packet's variant
// fails to compile until a lambda accepts it.
ServerMessage party_reply_message(zarn::PacketServerPartyReply p) {
    using Reply = zarn::PacketServerPartyReply;
    return std::visit(
        vosk_core::Overloaded{
            [](const Reply::AcceptCreate& r) { return ServerMessage{msg::PartyAcceptCreate{r.entity_id}}; },
            [](const Reply::AcceptInvite& r) { return ServerMessage{msg::PartyAcceptInvite{r.entity_id}}; },
            [](const Reply::RejectInvite& r) {
                // The reason goes before the entity id in this message, unlike the other replies,
                // which carry at most a single id.
                return ServerMessage{msg::PartyRejectInvite{r.reason, r.entity_id}};
            },
            [](const Reply::Delete&) { return ServerMessage{msg::PartyDelete{}}; },
            [](const Reply::ChangeOwner& r) { return ServerMessage{msg::PartyChangeOwner{r.entity_id}}; },
            [](const Reply::MemberKicked& r) { return ServerMessage{msg::PartyMemberKicked{r.character_id}}; },
            [](const Reply::MemberDisconnect& r) { return ServerMessage{msg::PartyMemberDisconnect{r.character_id}}; },
        },
        p.value);
}

// Splits one packet into two messages: the full member list, or the notice that somebody left. `p`
// is taken by value and kept non-const so that the member vector can be moved out of it instead of
// copied.
ServerMessage party_members_message(zarn::PacketServerPartyMembers p) {
    using Members = zarn::PacketServerPartyMembers;
    if (auto* list = std::get_if<Members::List>(&p.value)) {
        // The two sharing rules and the owner travel with the list, so this message describes the
        // whole party state and not only its members.
        return ServerMessage{msg::PartyMemberList{list->item_sharing, list->xp_sharing, list->owner_character_id,
                                                  std::move(list->members)}};
    }
    // Reached when the variant does not hold `List`. `std::get` throws `std::bad_variant_access`
    // if it does not hold `Leave` either.
    const auto& leave = std::get<Members::Leave>(p.value);
    // The leaver comes first and the owner second. Both are character ids, so swapping them may
    // well go unnoticed by the compiler.
    return ServerMessage{msg::PartyMemberLeave{leave.leaver_character_id, leave.owner_character_id}};
}

// Turns the one clan packet into a message per alternative. The lambdas take non-const references,
// unlike those in `party_reply_message`, because they move strings and lists out of `p`; this
// works since `p` is this function's own copy and `p.value` is visited as an lvalue. As there,
// each alternative needs a matching lambda to compile.
ServerMessage clan_message(zarn::PacketServerClanCommand p) {
    using Clan = zarn::PacketServerClanCommand;
    return std::visit(
        vosk_core::Overloaded{
            [](Clan::ClanInfo& c) {
                // Fields are passed by position, so the order here has to follow the declaration
                // of `msg::ClanInfo`. The numbers for level, points and money sit side by side and
                // are easy to swap by mistake.
                return ServerMessage{msg::ClanInfo{c.id, c.mark, c.level, c.points, c.money, std::move(c.name),
                                                   std::move(c.description), c.position, c.contribution,
                                                   std::move(c.skills)}};
            },
            [](Clan::ClanUpdateInfo& c) {
                // Carries no name, description, position or contribution, so a receiver that wants
                // those has to keep them from an earlier `ClanInfo`.
                return ServerMessage{
                    msg::ClanUpdateInfo{c.id, c.mark, c.level, c.points, c.money, std::move(c.skills)}};
            },
            [](Clan::CharacterUpdateClan& c) {
                // Two different ids open this message: first the entity whose clan changes, then
                // the clan itself.
                return ServerMessage{
                    msg::CharacterUpdateClan{c.client_entity_id, c.id, std::move(c.name), c.mark, c.level, c.position}};
            },
            [](Clan::ClanMemberConnected& c) {
                return ServerMessage{msg::ClanMemberConnected{std::move(c.name), c.channel_id}};
            },
            [](Clan::ClanMemberDisconnected& c) {
                return ServerMessage{msg::ClanMemberDisconnected{std::move(c.name)}};
            },
            [](vosk_game_common::ClanCreateError& e) { return ServerMessage{msg::ClanCreateError{e}}; },
            [](Clan::ClanMemberList& c) { return ServerMessage{msg::ClanMemberList{std::move(c.members)}}; },
        },
        p.value);
}

// Decodes the four chat commands selected by `decode_social_packet`. The translators take their
// record by value, so the text is moved from the freshly read record into the message without a
// copy.
Decoded decode_chat(const Packet& packet) {
    switch (packet.command) {
    case zarn::PacketServerAnnounceChat::command:
        return decode_message<zarn::PacketServerAnnounceChat>(packet, [](zarn::PacketServerAnnounceChat p) {
            return msg::AnnounceChat{std::move(p.name), std::move(p.text)};
        });
    case zarn::PacketServerLocalChat::command:
        return decode_message<zarn::PacketServerLocalChat>(packet, [](zarn::PacketServerLocalChat p) {
            // Local chat identifies the speaker by entity id, while the other three chat messages
            // carry a name string.
            return msg::LocalChat{p.entity_id, std::move(p.text)};
        });
    case zarn::PacketServerWhisper::command:
        return decode_message<zarn::PacketServerWhisper>(packet, [](zarn::PacketServerWhisper p) {
            return msg::Whisper{std::move(p.from), std::move(p.text)};
        });
    // Stands for `PacketServerShoutChat`. Another chat command routed here without its own case
    // would be read as a shout.
    default:
        return decode_message<zarn::PacketServerShoutChat>(packet, [](zarn::PacketServerShoutChat p) {
            return msg::ShoutChat{std::move(p.name), std::move(p.text)};
        });
    }
}

// Decodes the five personal store commands. The caller guarantees the command belongs to this
// group; nothing here rejects a foreign one.
Decoded decode_store(const Packet& packet) {
    switch (packet.command) {
    case zarn::PacketServerOpenPersonalStore::command:
        return decode_message<zarn::PacketServerOpenPersonalStore>(packet, [](zarn::PacketServerOpenPersonalStore p) {
            return msg::OpenPersonalStore{p.entity_id, p.skin, std::move(p.title)};
        });
    case zarn::PacketServerClosePersonalStore::command:
        return decode_message<zarn::PacketServerClosePersonalStore>(
            packet, [](zarn::PacketServerClosePersonalStore p) { return msg::ClosePersonalStore{p.entity_id}; });
    case zarn::PacketServerPersonalStoreItemList::command:
        return decode_message<zarn::PacketServerPersonalStoreItemList>(
            packet, [](zarn::PacketServerPersonalStoreItemList p) {
                return msg::PersonalStoreItemList{std::move(p.sell_items), std::move(p.buy_items)};
            });
    case zarn::PacketServerPersonalStoreTransactionResult::command:
        return decode_message<zarn::PacketServerPersonalStoreTransactionResult>(
            packet, [](zarn::PacketServerPersonalStoreTransactionResult p) {
                // The status comes before the store's entity id, and the store updates are moved
                // out of the record because it is discarded after this call.
                return msg::PersonalStoreTransaction{p.status, p.store_entity_id, std::move(p.update_store)};
            });
    // Stands for the packet with the new money and changed items, the only store command without a
    // case above.
    default:
        return decode_message<zarn::PacketServerPersonalStoreTransactionUpdateMoneyAndInventory>(
            packet, [](zarn::PacketServerPersonalStoreTransactionUpdateMoneyAndInventory p) {
                return msg::PersonalStoreTransactionUpdateInventory{p.money, std::move(p.items)};
            });
    }
}

// Decodes the six party commands. The three records that hold alternatives or kinds go to the
// named functions above, while the rest map field by field in a lambda.
Decoded decode_party(const Packet& packet) {
    switch (packet.command) {
    case zarn::PacketServerPartyRequest::command:
        return decode_message<zarn::PacketServerPartyRequest>(packet, party_request_message);
    case zarn::PacketServerPartyReply::command:
        return decode_message<zarn::PacketServerPartyReply>(packet, party_reply_message);
    case zarn::PacketServerPartyMembers::command:
        return decode_message<zarn::PacketServerPartyMembers>(packet, party_members_message);
    case zarn::PacketServerPartyMemberRewardItem::command:
        return decode_message<zarn::PacketServerPartyMemberRewardItem>(
            packet, [](zarn::PacketServerPartyMemberRewardItem p) {
                // The id names the member who received the reward, and the item is moved out of
                // the record.
                return msg::PartyMemberRewardItem{p.client_entity_id, std::move(p.item)};
            });
    case zarn::PacketServerPartyMemberUpdateInfo::command:
        return decode_message<zarn::PacketServerPartyMemberUpdateInfo>(
            packet, [](zarn::PacketServerPartyMemberUpdateInfo p) {
                return msg::PartyMemberUpdateInfo{std::move(p.member_info)};
            });
    // Stands for `PacketServerPartyUpdateRules`. The same record type is written by the outgoing
    // `PartyUpdateRules` encoder, so a change to its layout affects both directions.
    default:
        return decode_message<zarn::PacketServerPartyUpdateRules>(packet, [](zarn::PacketServerPartyUpdateRules p) {
            return msg::PartyUpdateRules{p.item_sharing, p.xp_sharing};
        });
    }
}

} // namespace

// Entry point for social packets. It only sorts commands into groups, and each group function then
// repeats the switch to choose the record type. A new command therefore needs a case in both
// places: without one here it is unhandled, and without one in the group function it falls into
// that group's `default` and is read as the wrong record.
Decoded decode_social_packet(const Packet& packet) {
    switch (packet.command) {
    case zarn::PacketServerAnnounceChat::command:
    case zarn::PacketServerLocalChat::command:
    case zarn::PacketServerWhisper::command:
    case zarn::PacketServerShoutChat::command:
        return decode_chat(packet);
    case zarn::PacketServerOpenPersonalStore::command:
    case zarn::PacketServerClosePersonalStore::command:
    case zarn::PacketServerPersonalStoreItemList::command:
    case zarn::PacketServerPersonalStoreTransactionResult::command:
    case zarn::PacketServerPersonalStoreTransactionUpdateMoneyAndInventory::command:
        return decode_store(packet);
    case zarn::PacketServerPartyRequest::command:
    case zarn::PacketServerPartyReply::command:
    case zarn::PacketServerPartyMembers::command:
    case zarn::PacketServerPartyMemberRewardItem::command:
    case zarn::PacketServerPartyMemberUpdateInfo::command:
    case zarn::PacketServerPartyUpdateRules::command:
        return decode_party(packet);
    // All clan alternatives share this single command, so no second switch is needed: reading the
    // record settles which alternative it holds and `clan_message` visits it.
    case zarn::PacketServerClanCommand::command:
        return decode_message<zarn::PacketServerClanCommand>(packet, clan_message);
    // No body is read for a command outside the groups; the caller gets `UnhandledPacket` as a
    // value, not as an error.
    default:
        return Decoded(protocol::UnhandledPacket{});
    }
}

} // namespace vosk_client::game_client_incoming
