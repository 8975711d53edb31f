// Packets into messages: picks the decoder group of the packet's command.

#include "src/protocol/zarn/game_client.hpp"
#include "src/protocol/zarn/game_client_incoming_parts.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client {

void game_client_incoming::log_unimplemented_repair(const vosk_network_common::Packet& packet) {
    vosk_core::logger(game_client::log_target)
        .info("Unimplemented ServerPackets::RepairedItemUsingItem {}", protocol::redacted_packet_debug(packet));
}

vosk_network_common::PacketResult<protocol::IncomingMessage>
game_client::translate_packet(const vosk_network_common::Packet& packet) {
    using namespace game_client_incoming;
    // One result, returned as it is: the message is built in place and not moved on the way out.
    Decoded decoded = decode_entity_packet(packet);
    for (const auto decode :
         {decode_character_packet, decode_item_packet, decode_skill_quest_packet, decode_social_packet}) {
        if (!decoded || !std::holds_alternative<protocol::UnhandledPacket>(*decoded)) {
            break;
        }
        decoded = decode(packet);
    }
    return decoded;
}

} // namespace vosk_client
