#include "vosk-network-zarn/src/packets/game_server_packets_character.hpp"

#include "vosk-core/src/expected.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_entity_support.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_item_list.hpp"

namespace vosk_network_zarn {
namespace {

using vosk_network_common::PacketError;
using vosk_network_common::PacketReader;
using vosk_network_common::PacketWriter;

using game_server_packets::detail::narrow;

constexpr std::uint8_t last_connection_result = 4;

PacketResult<vosk_game_common::Money> read_money(const Packet& packet, std::uint16_t command) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    VOSK_TRY(const auto money, reader.read_i64());
    return vosk_game_common::Money{money};
}

Packet write_money(std::uint16_t command, vosk_game_common::Money money) {
    PacketWriter writer(command);
    writer.write_i64(money.value);
    return writer;
}

} // namespace

namespace game_server_packets {

PacketResult<PacketConnectionReply> PacketConnectionReply::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    PacketConnectionReply reply;
    VOSK_TRY(reply.result, reader.read_u8());
    if (reply.result > last_connection_result) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    VOSK_TRY(reply.packet_sequence_id, reader.read_u32());
    VOSK_TRY(reply.reserved, reader.read_u32());
    return reply;
}

Packet PacketConnectionReply::write() const {
    PacketWriter writer(command);
    writer.write_u8(result);
    writer.write_u32(packet_sequence_id);
    writer.write_u32(reserved);
    return writer;
}

} // namespace game_server_packets

PacketResult<PacketServerLogoutResult> PacketServerLogoutResult::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    VOSK_TRY(const auto seconds, reader.read_u16());
    if (seconds == 0) {
        return PacketServerLogoutResult{};
    }
    return PacketServerLogoutResult{std::chrono::seconds(seconds)};
}

vosk_core::Result<Packet> PacketServerLogoutResult::write() const {
    PacketWriter writer(command);
    VOSK_TRY(const auto seconds, narrow<std::uint16_t>(wait_duration ? wait_duration->count() : 0,
                                                       "PacketServerLogoutResult.wait_duration"));
    writer.write_u16(seconds);
    return Packet(std::move(writer));
}

PacketResult<PacketServerJoinZone> PacketServerJoinZone::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    PacketServerJoinZone join;
    VOSK_TRY(join.entity_id.value, reader.read_u16());
    VOSK_TRY(join.health_points.hp, reader.read_u16());
    VOSK_TRY(join.mana_points.mp, reader.read_u16());
    VOSK_TRY(join.experience_points.xp, reader.read_u32());
    VOSK_CHECK(reader.read_u32());
    VOSK_TRY(join.craft_rate, reader.read_u16());
    VOSK_CHECK(reader.read_u32());
    VOSK_TRY(join.world_price_rate, reader.read_u16());
    VOSK_TRY(join.town_price_rate, reader.read_u8());
    VOSK_TRY(join.item_price_rate, reader.read_u8());
    VOSK_CHECK(reader.read_fixed_length_bytes(10));
    VOSK_CHECK(reader.read_u32());
    VOSK_TRY(const auto ticks, reader.read_u32());
    join.world_ticks = vosk_data::WorldTicks(ticks);
    VOSK_TRY(join.team.id, reader.read_u32());
    return join;
}

vosk_core::Result<Packet> PacketServerJoinZone::write() const {
    VOSK_TRY(const auto hp, narrow<std::uint16_t>(health_points.hp, "PacketServerJoinZone.health_points"));
    VOSK_TRY(const auto mp, narrow<std::uint16_t>(mana_points.mp, "PacketServerJoinZone.mana_points"));
    VOSK_TRY(const auto xp, narrow<std::uint32_t>(experience_points.xp, "PacketServerJoinZone.experience_points"));
    VOSK_TRY(const auto craft, narrow<std::uint16_t>(craft_rate, "PacketServerJoinZone.craft_rate"));
    VOSK_TRY(const auto world_price, narrow<std::uint16_t>(world_price_rate, "PacketServerJoinZone.world_price_rate"));
    VOSK_TRY(const auto town_price, narrow<std::uint8_t>(town_price_rate, "PacketServerJoinZone.town_price_rate"));
    VOSK_TRY(const auto item_price, narrow<std::uint8_t>(item_price_rate, "PacketServerJoinZone.item_price_rate"));
    VOSK_TRY(const auto ticks, narrow<std::uint32_t>(world_ticks.get(), "PacketServerJoinZone.world_ticks"));
    PacketWriter writer(command);
    writer.write_u16(static_cast<std::uint16_t>(entity_id.value));
    writer.write_u16(hp);
    writer.write_u16(mp);
    writer.write_u32(xp);
    writer.write_u32(0);
    writer.write_u16(craft);
    writer.write_u32(0);
    writer.write_u16(world_price);
    writer.write_u8(town_price);
    writer.write_u8(item_price);
    for (int i = 0; i < 10; ++i) {
        writer.write_u8(item_price);
    }
    writer.write_u32(0);
    writer.write_u32(ticks);
    writer.write_u32(team.id);
    return Packet(std::move(writer));
}

PacketResult<PacketServerUpdateMoney> PacketServerUpdateMoney::read(const Packet& packet) {
    VOSK_TRY(const auto money, read_money(packet, command));
    return PacketServerUpdateMoney{money};
}

Packet PacketServerUpdateMoney::write() const {
    return write_money(command, money);
}

PacketResult<PacketServerRewardMoney> PacketServerRewardMoney::read(const Packet& packet) {
    VOSK_TRY(const auto money, read_money(packet, command));
    return PacketServerRewardMoney{money};
}

Packet PacketServerRewardMoney::write() const {
    return write_money(command, money);
}

} // namespace vosk_network_zarn
