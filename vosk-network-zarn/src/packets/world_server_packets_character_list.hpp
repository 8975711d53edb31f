#pragma once

// The world server's character list (0x712): a count, then that many characters. Each entry reads
// straight into a `CharacterListItem`: identity, level, deletion timer and the eight visible
// equipment slots (every other slot stays empty; visible items read with life 1000). Plain value;
// the conversions are stateless and safe from any thread.

#include <cstdint>
#include <vector>

#include "vosk-game-common/src/messages/character_list_item.hpp"
#include "vosk-network-common/src/packet.hpp"

namespace vosk_network_zarn::world_server_packets {

using vosk_network_common::Packet;
using vosk_network_common::PacketResult;

struct PacketServerCharacterList {
    static constexpr std::uint16_t command = 0x712;
    std::vector<vosk_game_common::CharacterListItem> characters;

    // `now` dates the deletion timers; a remaining time above 3600 s counts as 3600 s.
    [[nodiscard]] static PacketResult<PacketServerCharacterList>
    read(const Packet& packet, vosk_game_common::CharacterDeleteTime::Clock::time_point now =
                                   vosk_game_common::CharacterDeleteTime::Clock::now());
    // Writes the fields the wire carries in their wire widths (low bits of wider values); more
    // than 255 characters are cut to 255.
    [[nodiscard]] Packet write(vosk_game_common::CharacterDeleteTime::Clock::time_point now =
                                   vosk_game_common::CharacterDeleteTime::Clock::now()) const;
    friend bool operator==(const PacketServerCharacterList&, const PacketServerCharacterList&) = default;
};

} // namespace vosk_network_zarn::world_server_packets
