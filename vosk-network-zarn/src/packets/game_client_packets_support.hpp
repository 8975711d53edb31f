#pragma once

// Steps shared by the game client packet records: the command check of the server-side readers,
// the optional item slot form, and the range checks that keep a writer from sending a value its
// wire field cannot carry. Stateless; safe from any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "vosk-core/src/expected.hpp"
#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packets/common_packets_slots.hpp"
#include "vosk-network-zarn/src/packets/packet_encode_error.hpp"
#include "vosk-network-zarn/src/packets/packet_record_support.hpp"

namespace vosk_network_zarn::game_client_packets::detail {

using vosk_network_common::Packet;
using vosk_network_common::PacketError;
using vosk_network_common::PacketReader;
using vosk_network_common::PacketResult;
using vosk_network_common::PacketWriter;

// The largest payload a frame head can announce: its 11-bit size field holds payload + 6.
inline constexpr std::size_t max_payload_size = 2047 - 6;

using vosk_network_zarn::reader_for;

// The finished packet, or an error naming `field` when the payload does not fit one frame.
[[nodiscard]] inline vosk_core::Result<Packet> finish_checked(PacketWriter&& writer, std::string_view field) {
    if (writer.data().size() > max_payload_size) {
        return std::unexpected(out_of_bounds(field));
    }
    return Packet(std::move(writer));
}

// A slot whose wire code does not lead back to it (an inventory index of 30 or more) would address
// another slot on the server.
[[nodiscard]] inline PacketEncodeResult check_item_slot(const vosk_game_common::ItemSlot& slot,
                                                        std::string_view field) {
    if (decode_item_slot(encode_item_slot(slot)) != slot) {
        return std::unexpected(out_of_bounds(field));
    }
    return {};
}

[[nodiscard]] inline PacketEncodeResult check_item_slot(const std::optional<vosk_game_common::ItemSlot>& slot,
                                                        std::string_view field) {
    return slot ? check_item_slot(*slot, field) : PacketEncodeResult{};
}

// The skill slot code is page × 30 + index in one byte.
[[nodiscard]] inline PacketEncodeResult check_skill_slot(const vosk_game_common::SkillSlot& slot,
                                                         std::string_view field) {
    if (slot.index >= 30 || slot.page > (255 - slot.index) / 30) {
        return std::unexpected(out_of_bounds(field));
    }
    return {};
}

} // namespace vosk_network_zarn::game_client_packets::detail
