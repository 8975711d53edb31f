/*
 * Expands a codec macro for each item packet record and hand-writes the one field codec that packs
 * two members, the ammunition index and the optional item slot, into a single word.
 */
#include "vosk-network-zarn/src/packets/game_client_packets_items.hpp"

#include "vosk-data-zarn/src/data_decoder.hpp"
#include "vosk-network-zarn/src/packets/packet_field_io.hpp"

namespace vosk_network_zarn {

namespace {

// The two-bit ammunition index takes the bottom of the 16-bit word, which leaves 14 bits for the
// slot code.
constexpr std::uint16_t ammo_item_slot_limit = 0x3FFF;

} // namespace

VOSK_CHECKED_RECORD_CODEC(PacketClientNpcStoreTransaction)
VOSK_CHECKED_RECORD_CODEC(PacketClientUseItem)
VOSK_CHECKED_RECORD_CODEC(PacketClientDropItemFromInventory)
VOSK_CHECKED_RECORD_CODEC(PacketClientChangeEquipment)
VOSK_RECORD_CODEC(PacketClientPickupItemDrop)
VOSK_CHECKED_RECORD_CODEC(PacketClientChangeAmmo)
VOSK_RECORD_CODEC(PacketClientBankOpen)
VOSK_CHECKED_RECORD_CODEC(PacketClientBankMoveItem)
VOSK_CHECKED_RECORD_CODEC(PacketClientCraftItem)
VOSK_RECORD_CODEC(PacketClientPersonalStoreListItems)
VOSK_CHECKED_RECORD_CODEC(PacketClientPersonalStoreBuyItem)
VOSK_CHECKED_RECORD_CODEC(PacketClientChangeVehiclePart)
VOSK_CHECKED_RECORD_CODEC(PacketClientRepairItemUsingItem)
VOSK_CHECKED_RECORD_CODEC(PacketClientRepairItemUsingNpc)

PacketResult<void> PacketClientChangeAmmo::Bits::read(vosk_network_common::PacketReader& reader,
                                                      PacketClientChangeAmmo& r) const {
    VOSK_TRY(const auto bits, reader.read_u16());
    const auto ammo_index = vosk_data_zarn::decode_ammo_index(bits & 0x3u);
    // Two bits can hold 0 to 3; a value the decoder does not map to an index rejects the whole
    // packet before the record is touched.
    if (!ammo_index) {
        return std::unexpected(vosk_network_common::PacketError::InvalidPacket);
    }
    r.ammo_index = *ammo_index;
    // The word 0x0016, for example, holds ammunition index 2 in its low bits and slot code 5 above
    // them.
    VOSK_TRY(r.item_slot, decode_optional_item_slot(bits >> 2));
    return {};
}

PacketEncodeResult PacketClientChangeAmmo::Bits::write(vosk_network_common::PacketWriter& writer,
                                                       const PacketClientChangeAmmo& r) const {
    const std::size_t code = r.item_slot ? encode_item_slot(*r.item_slot) : 0;
    // Both tests run before the write, so a refused record adds nothing to the writer. The limit
    // protects the shift below: code 0x4000 moved up two bits is 0x10000, which the cast would cut
    // to 0, the code written for no slot.
    if ((r.item_slot && !item_slot_fits(*r.item_slot)) || code > ammo_item_slot_limit) {
        return std::unexpected(out_of_bounds("ChangeAmmoBits.item_slot"));
    }
    wire::u16.write(writer, static_cast<std::uint16_t>(static_cast<std::size_t>(r.ammo_index) | code << 2));
    return {};
}

} // namespace vosk_network_zarn
