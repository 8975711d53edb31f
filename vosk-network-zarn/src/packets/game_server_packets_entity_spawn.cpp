/*
 * Supplies the codecs of the spawn and removal records, with a hand-written reader and writer for
 * the removal list, which carries no count.
 */
#include "vosk-network-zarn/src/packets/game_server_packets_entity_spawn.hpp"

#include "vosk-network-zarn/src/packets/packet_field_io.hpp"

namespace vosk_network_zarn {

VOSK_RECORD_CODEC(PacketServerSpawnEntityNpc)
VOSK_RECORD_CODEC(PacketServerSpawnEntityMonster)
VOSK_CHECKED_RECORD_CODEC(PacketServerSpawnEntityItemDrop)
VOSK_RECORD_CODEC(PacketServerRemoveEntities)

PacketResult<void> PacketServerRemoveEntities::EntityIds::read(vosk_network_common::PacketReader& reader,
                                                               std::vector<ClientEntityId>& ids) const {
    // Each id takes two bytes, so this is an upper limit; a 0 may end the list sooner.
    ids.reserve(reader.remaining() / 2);
    while (reader.remaining() >= 2) {
        const auto id = reader.read_u16();
        // The values 5, 7, 0, 9 yield ids 5 and 7.
        if (!id || *id == 0) {
            break;
        }
        ids.push_back(ClientEntityId{*id});
    }
    // An empty payload or an odd last byte is no error.
    return {};
}

void PacketServerRemoveEntities::EntityIds::write(vosk_network_common::PacketWriter& writer,
                                                  const std::vector<ClientEntityId>& ids) const {
    // No closing 0 is written; the payload's end closes the list.
    for (const auto id : ids) {
        wire::entity_id.write(writer, id);
    }
}

} // namespace vosk_network_zarn
