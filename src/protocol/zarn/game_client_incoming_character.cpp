// Session and character packets: the connection reply, logout, the character's data, inventory and
// quests on entering the game, the zone join and money.

#include "src/protocol/zarn/game_client_incoming_parts.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_character.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_character_data.hpp"

namespace vosk_client::game_client_incoming {

namespace zarn = vosk_network_zarn;
using zarn::game_server_packets::PacketConnectionReply;

namespace {

// Turns the reply's result code into success or one of two errors. The sequence id travels only
// with success, so a refused connection passes none on.
ServerMessage connection_reply_message(const PacketConnectionReply& reply) {
    using vosk_game_common::ConnectionRequestError;
    switch (reply.result) {
    case 0:
        return ServerMessage{msg::ConnectionRequestSuccess{reply.packet_sequence_id}};
    case 3:
        return ServerMessage{msg::ConnectionRequestError{ConnectionRequestError::InvalidPassword}};
    // Every code other than 0 and 3 ends here, so a result of 1, for example, becomes Failed and
    // no code is left without a message.
    default:
        return ServerMessage{msg::ConnectionRequestError{ConnectionRequestError::Failed}};
    }
}

// An absent wait and a wait of zero both mean that the logout went through. A count of 10 gives
// LogoutFailed carrying that same duration.
ServerMessage logout_message(const zarn::PacketServerLogoutResult& result) {
    // The presence test has to come first, since it guards both this dereference and the one in
    // the last return.
    if (!result.wait_duration || result.wait_duration->count() == 0) {
        return ServerMessage{msg::LogoutSuccess{}};
    }
    return ServerMessage{msg::LogoutFailed{*result.wait_duration}};
}

} // namespace

// Handles one command per case, each naming its own packet type. A command and its reader must be
// changed together, because the command alone picks how the payload is read.
Decoded decode_character_packet(const Packet& packet) {
    switch (packet.command) {
    case PacketConnectionReply::command:
        return decode_message<PacketConnectionReply>(packet, connection_reply_message);
    case zarn::PacketServerLogoutResult::command:
        return decode_message<zarn::PacketServerLogoutResult>(packet, logout_message);
    case zarn::PacketServerSelectCharacter::command:
        // The lambda takes the packet by value so that its contents can be moved into the message.
        return decode_message<zarn::PacketServerSelectCharacter>(packet, [](zarn::PacketServerSelectCharacter p) {
            return msg::CharacterData{vosk_game_common::CharacterData(std::move(p))};
        });
    case zarn::PacketServerCharacterInventory::command:
        return decode_message<zarn::PacketServerCharacterInventory>(packet, [](zarn::PacketServerCharacterInventory p) {
            return msg::CharacterDataItems{vosk_game_common::CharacterDataItems(std::move(p))};
        });
    case zarn::PacketServerCharacterQuestData::command:
        return decode_message<zarn::PacketServerCharacterQuestData>(packet, [](zarn::PacketServerCharacterQuestData p) {
            return msg::CharacterDataQuest{std::move(p.quest_state)};
        });
    case zarn::PacketServerUpdateMoney::command:
        return decode_message<zarn::PacketServerUpdateMoney>(
            packet, [](zarn::PacketServerUpdateMoney p) { return msg::UpdateMoney{p.money}; });
    case zarn::PacketServerRewardMoney::command:
        return decode_message<zarn::PacketServerRewardMoney>(
            packet, [](zarn::PacketServerRewardMoney p) { return msg::RewardMoney{p.money}; });
    case zarn::PacketServerJoinZone::command:
        return decode_message<zarn::PacketServerJoinZone>(packet, [](zarn::PacketServerJoinZone p) {
            // These values are matched to the message's fields by position, so a change of order
            // on either side has to be made on both.
            return msg::JoinZone{p.entity_id,       p.experience_points, p.team,       p.health_points,
                                 p.mana_points,     p.world_ticks,       p.craft_rate, p.world_price_rate,
                                 p.item_price_rate, p.town_price_rate};
        });
    default:
        // Lets translate_packet go on to the item decoder. A read error from a case above ends
        // that search instead.
        return Decoded(protocol::UnhandledPacket{});
    }
}

} // namespace vosk_client::game_client_incoming
