#include "vosk-network-zarn/src/packets/game_server_packets_quest.hpp"

#include "vosk-core/src/expected.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_entity_support.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_item_list.hpp"

namespace vosk_network_zarn {
namespace {

using vosk_network_common::PacketError;

constexpr std::size_t quest_result_count = 6;

} // namespace

PacketResult<PacketServerQuestResult> PacketServerQuestResult::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    VOSK_TRY(const auto result, reader.read_u8());
    if (result == 0 || result > quest_result_count) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    PacketServerQuestResult quest;
    quest.result = static_cast<QuestResultType>(result - 1);
    VOSK_TRY(quest.slot, reader.read_u8());
    VOSK_TRY(quest.quest_id, reader.read_u32());
    return quest;
}

Packet PacketServerQuestResult::write() const {
    PacketWriter writer(command);
    writer.write_u8(static_cast<std::uint8_t>(static_cast<unsigned>(result) + 1));
    writer.write_u8(slot);
    writer.write_u32(quest_id);
    return writer;
}

PacketResult<PacketServerRunNpcDeathTrigger> PacketServerRunNpcDeathTrigger::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    VOSK_TRY(const auto id, reader.read_u16());
    const auto npc_id = vosk_data::NpcId::make(id);
    if (!npc_id) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    return PacketServerRunNpcDeathTrigger{*npc_id};
}

Packet PacketServerRunNpcDeathTrigger::write() const {
    PacketWriter writer(command);
    writer.write_u16(npc_id.get());
    return writer;
}

} // namespace vosk_network_zarn
