// Chat, party and clan requests into their packets.

#include "src/protocol/zarn/game_client_outgoing_parts.hpp"
#include "vosk-network-zarn/src/packets/game_client_packets.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_social.hpp"

namespace vosk_client::game_client_outgoing {

namespace zarn = vosk_network_zarn;
using Request = zarn::PacketClientPartyRequest;
using ReplyType = zarn::PacketClientPartyReplyType;

// Sends the text unparsed: this encoder does not look for channel prefixes or commands in it.
Encoded encode(const msg::Chat& m) {
    return zarn::PacketClientChat{m.text}.write();
}

// Creating a party and inviting to one both name the invited entity, so only the alternative
// chosen tells them apart.
Encoded encode(const msg::PartyCreate& m) {
    return Request{Request::Create{m.invited_entity_id}}.write();
}

Encoded encode(const msg::PartyInvite& m) {
    return Request{Request::Invite{m.invited_entity_id}}.write();
}

Encoded encode(const msg::PartyLeave&) {
    return Request{Request::Leave{}}.write();
}

Encoded encode(const msg::PartyChangeOwner& m) {
    return Request{Request::ChangeOwner{m.new_owner_entity_id}}.write();
}

// Identifies the member by character id, while the other party requests here use entity ids.
Encoded encode(const msg::PartyKick& m) {
    return Request{Request::Kick{m.character_id}}.write();
}

Encoded encode(const msg::PartyAcceptCreateInvite& m) {
    return zarn::PacketClientPartyReply{ReplyType::AcceptCreate, m.owner_entity_id}.write();
}

Encoded encode(const msg::PartyAcceptJoinInvite& m) {
    return zarn::PacketClientPartyReply{ReplyType::AcceptJoin, m.owner_entity_id}.write();
}

// Only `Busy` has its own reply type; every other reason is sent as a plain `Reject`, so the
// difference between those reasons is lost.
Encoded encode(const msg::PartyRejectInvite& m) {
    const auto type =
        m.reason == vosk_game_common::PartyRejectInviteReason::Busy ? ReplyType::RejectBusy : ReplyType::Reject;
    return zarn::PacketClientPartyReply{type, m.owner_entity_id}.write();
}

// Written with the server's record type, the same one `decode_party` reads, which is why the
// server packet header is included.
Encoded encode(const msg::PartyUpdateRules& m) {
    return zarn::PacketServerPartyUpdateRules{m.item_sharing, m.xp_sharing}.write();
}

Encoded encode(const msg::ClanCreate& m) {
    return zarn::game_client_packets::PacketClientClanCommand{m.name, m.description, m.mark}.write();
}

} // namespace vosk_client::game_client_outgoing
