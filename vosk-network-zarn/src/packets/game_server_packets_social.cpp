/*
 * Generates the readers and writers of the chat and party records from their field lists.
 * Branching layouts, such as the party reply and the member list, are handled by codecs in the
 * header.
 */
#include "vosk-network-zarn/src/packets/game_server_packets_social.hpp"

#include "vosk-network-zarn/src/packets/packet_field_io.hpp"

namespace vosk_network_zarn {

VOSK_RECORD_CODEC(PacketServerLocalChat)
VOSK_RECORD_CODEC(PacketServerWhisper)
VOSK_RECORD_CODEC(PacketServerShoutChat)
VOSK_RECORD_CODEC(PacketServerAnnounceChat)
VOSK_RECORD_CODEC(PacketServerPartyRequest)
VOSK_RECORD_CODEC(PacketServerPartyReply)
VOSK_CHECKED_RECORD_CODEC(PacketServerPartyMembers)
VOSK_RECORD_CODEC(PacketServerPartyMemberUpdateInfo)
VOSK_CHECKED_RECORD_CODEC(PacketServerPartyMemberRewardItem)
VOSK_RECORD_CODEC(PacketServerPartyUpdateRules)

} // namespace vosk_network_zarn
