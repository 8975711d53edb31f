#pragma once

// The world server's character list (0x712): a count, then that many characters. Each entry reads
// straight into a `CharacterListItem`: identity, level, deletion timer and the eight visible
// equipment slots (every other slot stays empty; visible items read with life 1000). Plain value;
// the conversions are stateless and safe from any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "vosk-game-common/src/messages/character_list_item.hpp"
#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"

namespace vosk_network_zarn::world_server_packets {

using vosk_network_common::Packet;
using vosk_network_common::PacketResult;

struct PacketServerCharacterList {
    static constexpr std::uint16_t command = 0x712;
    std::vector<vosk_game_common::CharacterListItem> characters;

    // Name terminator, gender, level, job, deletion, premium, face, reserved, hair, reserved and
    // the eight equipment pairs.
    static constexpr std::size_t min_entry_size = 1 + 1 + 2 + 2 + 4 + 1 + 2 + 2 + 2 + 2 + 8 * 4;
    // The server marks every entry after the third as premium.
    static constexpr std::size_t free_slot_count = 3;
    // Hand-written: seconds until deletion, 0 for none, dated by the reader's clock.
    struct DeleteTime {
        vosk_game_common::CharacterDeleteTime::Clock::time_point now;
        PacketResult<void> read(vosk_network_common::PacketReader& reader,
                                std::optional<vosk_game_common::CharacterDeleteTime>& delete_time) const;
        void write(vosk_network_common::PacketWriter& writer,
                   const std::optional<vosk_game_common::CharacterDeleteTime>& delete_time) const;
    };
    // Hand-written: the eight visible equipment slots in wire order, each an item number and a
    // grade (number 0 is empty); visible items read with life 1000, every other slot stays empty.
    struct VisibleEquipment {
        PacketResult<void> read(vosk_network_common::PacketReader& reader,
                                vosk_game_common::Equipment& equipment) const;
        void write(vosk_network_common::PacketWriter& writer, const vosk_game_common::Equipment& equipment) const;
    };

    static void fields(auto& io, auto& r, vosk_game_common::CharacterDeleteTime::Clock::time_point now) {
        io.count("characters", r.characters, wire::u8, 255, min_entry_size);
        for (std::size_t i = 0; i < r.characters.size() && i < 255; ++i) {
            io.nested([&] { entry_fields(io, r.characters[i], i, now); });
        }
    }
    static void entry_fields(auto& io, auto& item, std::size_t position,
                             vosk_game_common::CharacterDeleteTime::Clock::time_point now) {
        io("name", item.info.name, wire::null_terminated_utf8);
        io("gender", item.info.gender, wire::character_gender_u8);
        io("level", item.level.level, wire::truncate<std::uint16_t>);
        io("job", item.info.job, wire::u16);
        io("delete_time", item.delete_time, DeleteTime{now});
        io.ignored(wire::u8, std::uint8_t{position >= free_slot_count});
        io("face", item.info.face, wire::truncate<std::uint16_t>);
        io.ignored(wire::u16, std::uint16_t{0});
        io("hair", item.info.hair, wire::truncate<std::uint16_t>);
        io.ignored(wire::u16, std::uint16_t{0});
        io("equipment", item.equipment, VisibleEquipment{});
    }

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
