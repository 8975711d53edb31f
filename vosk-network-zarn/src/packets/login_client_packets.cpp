#include "vosk-network-zarn/src/packets/login_client_packets.hpp"

#include "vosk-network-zarn/src/packets/packet_field_io.hpp"

namespace vosk_network_zarn::login_client_packets {

VOSK_RECORD_CODEC(PacketClientConnect)
VOSK_RECORD_CODEC(PacketClientLoginRequest)
VOSK_RECORD_CODEC(PacketClientChannelList)
VOSK_RECORD_CODEC(PacketClientSelectServer)

} // namespace vosk_network_zarn::login_client_packets
