#include "vosk-network-zarn/src/packets/login_server_packets.hpp"

#include "vosk-network-zarn/src/packets/packet_field_io.hpp"

namespace vosk_network_zarn::login_server_packets {

VOSK_RECORD_CODEC(PacketConnectionReply)
VOSK_RECORD_CODEC(PacketServerLoginReply)
VOSK_RECORD_CODEC(PacketServerChannelList)
VOSK_RECORD_CODEC(PacketServerSelectServer)

PacketResult<void> PacketServerLoginReply::ServerList::read(vosk_network_common::PacketReader& reader,
                                                            PacketServerLoginReply& r) const {
    // Every entry takes at least five bytes, so the payload bounds the list.
    while (true) {
        const auto name = reader.read_null_terminated_utf8();
        if (!name) {
            return {};
        }
        VOSK_TRY(const auto id, reader.read_u32());
        r.servers.emplace_back(id, std::string(*name));
    }
}

void PacketServerLoginReply::ServerList::write(vosk_network_common::PacketWriter& writer,
                                               const PacketServerLoginReply& r) const {
    if (r.result != 0) {
        return;
    }
    for (const auto& [id, name] : r.servers) {
        writer.write_null_terminated_utf8(name);
        wire::u32.write(writer, id);
    }
}

} // namespace vosk_network_zarn::login_server_packets
