#pragma once

// The party member record: one shape for online and offline members. Stateless; safe from any
// thread.

#include "vosk-game-common/src/messages/party.hpp"
#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packets/common_packets_slots.hpp"

namespace vosk_network_zarn {

using vosk_network_common::PacketReader;
using vosk_network_common::PacketResult;
using vosk_network_common::PacketWriter;

// Online when the entity id is non-zero; the offline form keeps only the character id and name.
PacketResult<vosk_game_common::PartyMemberInfo> read_party_member_info(PacketReader& reader);
// InvalidPacket for the other form.
PacketResult<vosk_game_common::PartyMemberInfoOnline> read_party_member_info_online(PacketReader& reader);
PacketResult<vosk_game_common::PartyMemberInfoOffline> read_party_member_info_offline(PacketReader& reader);

// Numbers wider than their wire fields keep their low bits.
void write_party_member_info(PacketWriter& writer, const vosk_game_common::PartyMemberInfo& info);
void write_party_member_info_online(PacketWriter& writer, const vosk_game_common::PartyMemberInfoOnline& info);
void write_party_member_info_offline(PacketWriter& writer, const vosk_game_common::PartyMemberInfoOffline& info);

namespace wire {

inline constexpr Pair<read_party_member_info, write_party_member_info> party_member_info{};
inline constexpr Pair<read_party_member_info_online, write_party_member_info_online> party_member_info_online{};

} // namespace wire

} // namespace vosk_network_zarn
