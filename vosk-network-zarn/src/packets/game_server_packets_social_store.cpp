#include "vosk-network-zarn/src/packets/game_server_packets_social_store.hpp"

#include "vosk-network-zarn/src/packets/packet_field_io.hpp"

namespace vosk_network_zarn {

using Status = PersonalStoreTransactionStatus;

VOSK_CHECKED_RECORD_CODEC(PacketServerOpenPersonalStore)
VOSK_RECORD_CODEC(PacketServerClosePersonalStore)
VOSK_CHECKED_RECORD_CODEC(PacketServerPersonalStoreItemList)
VOSK_CHECKED_RECORD_CODEC(PacketServerPersonalStoreTransactionResult)
VOSK_CHECKED_RECORD_CODEC(PacketServerPersonalStoreTransactionUpdateMoneyAndInventory)

PacketResult<void>
PacketServerPersonalStoreTransactionResult::StatusCode::read(vosk_network_common::PacketReader& reader,
                                                             Status& status) const {
    VOSK_TRY(const auto code, reader.read_u8());
    switch (code) {
    case 1:
        status = Status::Cancelled;
        return {};
    case 2:
        status = Status::SoldOut;
        return {};
    case 3:
        status = Status::NoMoreNeed;
        return {};
    case 4:
    case 5:
        status = Status::BoughtFromStore;
        return {};
    case 6:
    case 7:
        status = Status::SoldToStore;
        return {};
    default:
        return std::unexpected(vosk_network_common::PacketError::InvalidPacket);
    }
}

void PacketServerPersonalStoreTransactionResult::StatusCode::write(vosk_network_common::PacketWriter& writer,
                                                                   Status status) const {
    switch (status) {
    case Status::Cancelled:
        wire::u8.write(writer, 1);
        return;
    case Status::SoldOut:
        wire::u8.write(writer, 2);
        return;
    case Status::NoMoreNeed:
        wire::u8.write(writer, 3);
        return;
    case Status::BoughtFromStore:
        wire::u8.write(writer, 4);
        return;
    default:
        wire::u8.write(writer, 6);
        return;
    }
}

} // namespace vosk_network_zarn
